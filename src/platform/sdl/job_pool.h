#pragma once
// A small pool of worker threads for jobs that run in the background until someone waits for them.
// A browser build has no threads: there the jobs wait in the queue and run in slices between
// frames (runSome), or all at once in wait().

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sdl::detail {

// Runs jobs on a few threads; the threads start with the first job and end in wait().
class JobPool {
 public:
#ifdef __EMSCRIPTEN__
  static constexpr bool kThreads = false;
#else
  static constexpr bool kThreads = true;
#endif

  ~JobPool();
  void submit(std::function<void()> job);
  void wait();  // returns once every submitted job has run
  // Runs queued jobs on the caller's thread for about `budgetMs`; true once none is left. With
  // threads the workers do that work, and this only tells whether they are done.
  bool runSome(double budgetMs);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  std::size_t unfinished_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace sdl::detail
