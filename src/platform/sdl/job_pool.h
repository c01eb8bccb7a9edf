#pragma once
// A small pool of worker threads for jobs that run in the background until someone waits for them.
// Submitted jobs wait in the queue until runSome or wait is first called, so that a program can
// queue work while it starts and have it begin once its first frame is up. A browser build has no
// threads: there the jobs run in slices between frames (runSome), or all at once in wait().

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/threads.h"

namespace sdl::detail {

// Runs jobs on a few threads; the threads start at the first runSome or wait and end in wait().
class JobPool {
 public:
  ~JobPool();  // jobs that no thread has begun are dropped; the ones under way are waited for
  void submit(std::function<void()> job);
  void wait();  // returns once every submitted job has run
  // Runs queued jobs on the caller's thread for about `budgetMs`; true once none is left. With
  // threads the workers do that work (starting at the first call), and this only tells whether
  // they are done.
  bool runSome(double budgetMs);

 private:
  void startWorkers();  // with the mutex held
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  std::size_t unfinished_ = 0;
  bool started_ = false;  // the workers take jobs as they come
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace sdl::detail
