#pragma once
// Texts laid out ahead by a background thread with fonts of its own, so that the frame that first
// shows one finds it ready. A frame never waits for the thread: a text it has not finished is laid
// out by the frame, and the thread's copy, when it comes, is dropped. The thread runs on idle
// cores only, behind the renderer's own threads. A browser build has no threads: there nothing is
// laid out here, and every job is the caller's.

#include <SDL2/SDL_surface.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/text_layout.h"
#include "stage/manifest.h"

namespace sdl {

class TextAhead {
 public:
  struct Job {
    std::string text;
    stage::Primitive field;
  };
  // Needs SDL_ttf started until the object is gone.
  TextAhead(std::vector<Job> jobs, std::shared_ptr<const FontFiles> fonts, double scale);
  ~TextAhead();  // the thread stops after the text in hand; surfaces not taken are freed
  TextAhead(const TextAhead&) = delete;
  TextAhead& operator=(const TextAhead&) = delete;

  // Starts the thread, which lays out the jobs in order; later calls do nothing.
  void start();
  // A job the thread has laid out and that is not taken yet.
  std::optional<std::size_t> finished();
  // The first job not taken yet, for a caller that lays out the jobs itself (no threads).
  std::optional<std::size_t> firstUntaken();
  // The job's surface, owned by the caller (null when SDL_ttf could not lay it out); nothing when
  // the thread has not laid it out yet, and the caller lays it out itself. Either way the job is
  // taken: the thread leaves it, and a second take throws std::logic_error.
  std::optional<SDL_Surface*> take(std::size_t job);
  const Job& job(std::size_t job) const { return jobs_.at(job); }

 private:
  enum class State { Waiting, Working, Done, Taken };
  struct Slot {
    State state = State::Waiting;
    SDL_Surface* surface = nullptr;
  };
  void work();
  void skipTaken();  // moves firstUntaken_ on; with mutex_ held

  const std::vector<Job> jobs_;
  const std::shared_ptr<const FontFiles> fonts_;
  const double scale_;
  // SDL shares one format description between the surfaces of a format, under a lock of its own
  // that the race checker cannot see: held here from before the thread starts, so that the
  // thread's surfaces never make or free it.
  SDL_PixelFormat* const format_;
  std::mutex mutex_;
  std::vector<Slot> slots_;
  std::size_t next_ = 0;          // no job before it is still waiting
  std::size_t firstUntaken_ = 0;  // every job before it is taken
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace sdl
