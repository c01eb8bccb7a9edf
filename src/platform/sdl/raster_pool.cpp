/*
 * Turns SVG jobs into surfaces, on worker threads or in the thread that asks for a picture no
 * worker has begun. A job's slot goes from Waiting through Working and Done to Taken, and one
 * mutex guards the slots, the urgent list and the cursors. hurry() and startAll() make jobs
 * available and signal wake_; run() stores a result and signals done_, on which take() and drop()
 * wait. No worker takes a job before one of those two calls.
 */
#include "platform/sdl/raster_pool.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_thread.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/sdl/background_thread.h"
#include "platform/sdl/error.h"

namespace sdl {

// Only four-byte formats with an alpha channel are examined, and the first pixel not fully opaque
// ends the scan with the blend mode as it was.
void markOpaque(SDL_Surface& picture) {
  const SDL_PixelFormat& f = *picture.format;
  if (f.BytesPerPixel != 4 || f.Amask == 0) return;
  for (int y = 0; y < picture.h; ++y) {
    // Rows are found by pitch, which may exceed width times four.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture.pixels) + std::ptrdiff_t(y) * picture.pitch);
    for (int x = 0; x < picture.w; ++x)
      if ((row[x] & f.Amask) != f.Amask) return;
  }
  SDL_SetSurfaceBlendMode(&picture, SDL_BLENDMODE_NONE);
}

SDL_Surface* rasteriseSvg(const RasterJob& job) {
  // The stream reads the job's string in place, so the string must outlive the load.
  SDL_RWops* mem = SDL_RWFromConstMem(job.svg.data(), int(job.svg.size()));
  SDL_Surface* surface = mem ? IMG_LoadSizedSVG_RW(mem, job.width, job.height) : nullptr;
  if (mem) SDL_RWclose(mem);
  if (!surface) throw SdlError("cannot read " + job.what + ": " + IMG_GetError());
  markOpaque(*surface);
  return surface;
}

RasterPool::RasterPool(std::vector<RasterJob> jobs, Ahead ahead)
    : jobs_(std::move(jobs)), ahead_(ahead), format_(SDL_AllocFormat(SDL_PIXELFORMAT_RGBA32)), slots_(jobs_.size()) {}

RasterPool::~RasterPool() {
  {
    // Set under the mutex, so that a worker between testing its condition and going to sleep
    // cannot miss the wake-up.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // Joined before the surfaces are freed, since a worker may still be storing one.
  for (std::thread& t : threads_) t.join();
  for (Slot& s : slots_) SDL_FreeSurface(s.surface);
  SDL_FreeFormat(format_);
}

void RasterPool::hurry(const std::vector<std::size_t>& jobs, unsigned threads) {
  std::lock_guard lock(mutex_);
  // Added in reverse because next() takes from the back: hurrying {4, 7} while {2} is left gives
  // {2, 7, 4}, taken as 4, 7, 2.
  urgent_.insert(urgent_.end(), jobs.rbegin(), jobs.rend());
  spawn(threads, ahead_ == Ahead::OnIdleCores ? Role::Hurried : Role::Any);
  wake_.notify_all();
}

void RasterPool::startAll(unsigned threads) {
  std::lock_guard lock(mutex_);
  all_ = true;
  spawn(threads, ahead_ == Ahead::OnIdleCores ? Role::Rest : Role::Any);
#ifndef __EMSCRIPTEN__
  // Cores that are never idle (a busy machine) leave those threads stalled: one lowered thread
  // then takes the rest on, so that the art still comes.
  constexpr std::chrono::milliseconds stalled{500};  // no job done for so long while jobs wait
  // Tested only when startAll() is called, so a stall during the work is noticed by a later call.
  if (rest_ > 0 && !lowered_ && std::chrono::steady_clock::now() - lastDone_ > stalled &&
      nextWaiting() < slots_.size()) {
    lowered_ = true;
    threads_.emplace_back([this] { work(Role::Rest, false); });
  }
#endif
  wake_.notify_all();
}

std::size_t RasterPool::nextWaiting() {
  while (nextWaiting_ < slots_.size() && slots_[nextWaiting_].state != State::Waiting) ++nextWaiting_;
  return nextWaiting_;
}

// A browser build has no threads: every job is rasterised when it is taken.
void RasterPool::spawn([[maybe_unused]] unsigned threads, [[maybe_unused]] Role role) {
#ifndef __EMSCRIPTEN__
  // The count asked for is a total, not an addition: with role Any, hurry() with 2 and then
  // startAll() with 3 start three threads.
  unsigned& count = role == Role::Hurried ? hurried_ : rest_;
  for (; count < threads; ++count) threads_.emplace_back([this, role] { work(role, role == Role::Rest); });
#endif
}

std::optional<std::size_t> RasterPool::next(Role role) {
  while (role != Role::Rest && !urgent_.empty()) {
    const std::size_t job = urgent_.back();
    urgent_.pop_back();
    // An urgent job may have been begun or taken since it was listed; such entries are discarded
    // here.
    if (slots_.at(job).state == State::Waiting) return job;
  }
  if (!all_ || role == Role::Hurried || nextWaiting() == slots_.size()) return std::nullopt;
  return nextWaiting_;
}

void RasterPool::work(Role role, bool onIdleCores) {
  const bool idleCores = lowerThisThread(onIdleCores);
  std::unique_lock lock(mutex_);
  for (;;) {
    std::optional<std::size_t> job;
    // The test itself removes a job from the urgent list, so the job it yields must be run;
    // stopping is tested first so that none is removed then.
    wake_.wait(lock, [&] { return stopping_ || (job = next(role)); });
    if (stopping_) break;
    run(*job, lock, idleCores);
  }
  lock.unlock();
  SDL_TLSCleanup();  // SDL frees a thread's error message by itself only in threads it made
}

void RasterPool::run(std::size_t job, std::unique_lock<std::mutex>& lock, bool idleCores) {
  slots_[job].state = State::Working;
  slots_[job].idleCores = idleCores;
  // Rasterising without the lock lets other jobs go on; jobs_ is const, so reading it here needs
  // none.
  lock.unlock();
  SDL_Surface* surface = nullptr;
  std::string error;
  try {
    surface = rasteriseSvg(jobs_[job]);
  } catch (const SdlError& e) {
    error = e.what();
  }
  lock.lock();
  // After take() restarts a job of an idle-core thread, two threads work on it: the first to get
  // the lock stores its picture, the second finds the slot no longer Working and frees its own.
  if (slots_[job].state != State::Working) {  // the caller did not wait for it
    SDL_FreeSurface(surface);
    return;
  }
  slots_[job] = {State::Done, surface, std::move(error)};
  lastDone_ = std::chrono::steady_clock::now();
  done_.notify_all();
}

std::optional<std::size_t> RasterPool::finished() {
  std::lock_guard lock(mutex_);
  while (firstUntaken_ < slots_.size() && slots_[firstUntaken_].state == State::Taken)
    ++firstUntaken_;
  // Picks the lowest finished index, failed jobs included, and leaves the slot as it is.
  for (std::size_t i = firstUntaken_; i < slots_.size(); ++i)
    if (slots_[i].state == State::Done) return i;
  return std::nullopt;
}

SDL_Surface* RasterPool::take(std::size_t job) {
  std::unique_lock lock(mutex_);
  Slot& slot = slots_.at(job);
  if (slot.state == State::Taken)
    throw std::logic_error("raster job taken twice: " + jobs_[job].what);
  if (slot.state == State::Waiting || (slot.state == State::Working && slot.idleCores)) {
    slot.state = State::Waiting;  // the thread's picture, when it comes, is dropped
    run(job, lock);
  }
  done_.wait(lock, [&] { return slot.state == State::Done; });
  if (!slot.error.empty()) throw SdlError(slot.error);  // and again at every later call
  slot.state = State::Taken;
  // Leaves null in the slot, so the destructor does not free what the caller now owns.
  return std::exchange(slot.surface, nullptr);
}

void RasterPool::drop(std::size_t job) {
  std::unique_lock lock(mutex_);
  Slot& slot = slots_.at(job);
  // Marked Done to pass the wait below; an idle-core thread still at work later finds the slot
  // Taken and frees its picture.
  if (slot.state == State::Waiting || (slot.state == State::Working && slot.idleCores)) slot.state = State::Done;
  done_.wait(lock, [&] { return slot.state != State::Working; });
  SDL_FreeSurface(std::exchange(slot.surface, nullptr));
  slot.state = State::Taken;
}

}  // namespace sdl
