#pragma once
// SVG documents rasterised into surfaces by background threads, so that the render thread has
// only to upload them as textures. Any job can be asked for at any time: one that no thread has
// begun is rasterised by the caller at once, one that a thread is working on is waited for (but
// on a thread of idle cores, see Ahead).

#include <SDL2/SDL_surface.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sdl {

struct RasterJob {
  std::string svg;            // the whole document
  int width = 1, height = 1;  // pixels
  std::string what;           // names the source in errors: "SVG image file /a/b.svg"
};

// The job's picture, owned by the caller, marked as markOpaque does. Throws SdlError naming
// `job.what`.
SDL_Surface* rasteriseSvg(const RasterJob& job);
// Gives a picture opaque in every pixel (a screen's background) the blend mode none: drawn at full
// opacity, it replaces what is under it.
void markOpaque(SDL_Surface& picture);

class RasterPool {
 public:
  // Where the threads of startAll run. Lowered: below the frame's own threads, which still share
  // the cores with them. OnIdleCores: only on cores that nothing else wants (on Linux), so that
  // a software renderer's threads drawing a frame never wait behind them; hurried jobs then have
  // threads of their own, lowered, and a job that a thread of idle cores has begun is rasterised
  // again by the caller rather than waited for, as such a thread may not run for long; and when
  // no job has been done for a while, a lowered thread joins them.
  enum class Ahead { Lowered, OnIdleCores };
  explicit RasterPool(std::vector<RasterJob> jobs, Ahead ahead = Ahead::Lowered);
  ~RasterPool();  // threads stop after the job in hand; surfaces not taken are freed
  RasterPool(const RasterPool&) = delete;
  RasterPool& operator=(const RasterPool&) = delete;

  // Has `threads` background threads rasterise these jobs before any other, while the caller
  // takes them.
  void hurry(const std::vector<std::size_t>& jobs, unsigned threads);
  // Has `threads` background threads rasterise every job left, in order.
  void startAll(unsigned threads);
  // A job that a thread has finished and that is not taken yet.
  std::optional<std::size_t> finished();
  // The job's surface, owned by the caller; each job is taken once. Throws SdlError naming the
  // job's source, at every call, when it cannot be rasterised.
  SDL_Surface* take(std::size_t job);
  // The caller has the job's picture from elsewhere: it counts as taken, and no thread begins it.
  void drop(std::size_t job);
  const RasterJob& job(std::size_t job) const { return jobs_.at(job); }
  std::size_t size() const { return jobs_.size(); }

 private:
  enum class State { Waiting, Working, Done, Taken };
  struct Slot {
    State state = State::Waiting;
    SDL_Surface* surface = nullptr;
    std::string error;       // when rasterising failed
    bool idleCores = false;  // while Working: on a thread of idle cores
  };
  // What a thread takes: Any, the hurried jobs first, then (after startAll) the rest; Hurried
  // and Rest, one of them, on a pool whose threads of startAll run on idle cores.
  enum class Role { Any, Hurried, Rest };

  void spawn(unsigned threads, Role role);       // with the mutex held
  std::optional<std::size_t> next(Role role);  // the job a thread should take, with the mutex held
  void work(Role role, bool onIdleCores);
  std::size_t nextWaiting();  // the first job still waiting, or size(); with the mutex held
  // Rasterises the job, unlocking meanwhile; the picture is dropped when someone else finished the
  // job first.
  void run(std::size_t job, std::unique_lock<std::mutex>& lock, bool idleCores = false);

  const std::vector<RasterJob> jobs_;
  const Ahead ahead_;
  // The rasterised surfaces' format description, which SDL shares between all surfaces of a format
  // under a lock of its own that the race checker cannot see: made by the thread that owns the
  // pool, before any worker starts, so that reading a taken surface's format is ordered after it.
  SDL_PixelFormat* const format_;
  std::mutex mutex_;
  std::condition_variable done_;
  std::condition_variable wake_;  // the threads: a job to take, or stop
  std::vector<Slot> slots_;
  std::vector<std::size_t> urgent_;  // taken from the back
  std::size_t nextWaiting_ = 0;      // no job before it is still waiting
  std::size_t firstUntaken_ = 0;     // every job before it is taken
  bool all_ = false;                 // the threads take every job, not just the urgent ones
  bool stopping_ = false;
  std::vector<std::thread> threads_;
  [[maybe_unused]] unsigned hurried_ = 0, rest_ = 0;  // threads of the roles Hurried and Rest (none in a browser)
  [[maybe_unused]] bool lowered_ = false;  // a lowered thread of the rest was added, its threads of idle cores stalled
  std::chrono::steady_clock::time_point lastDone_ = std::chrono::steady_clock::now();
};

}  // namespace sdl
