/*
 * One worker thread walks a fixed list of jobs while the caller takes results from the same slots.
 * A slot goes from Waiting through Working to Done, and take can move it to Taken from any of
 * these, which settles who lays the text out. States and surfaces are touched under mutex_, but
 * the layout itself runs unlocked, so a caller is not held up by it.
 */
#include "platform/sdl/text_ahead.h"

#include <SDL2/SDL_thread.h>

#include <stdexcept>
#include <utility>

#include "platform/sdl/background_thread.h"
#include "platform/threads.h"

namespace sdl {

TextAhead::TextAhead(std::vector<Job> jobs, std::shared_ptr<const FontFiles> fonts, double scale)
    : jobs_(std::move(jobs)),
      fonts_(std::move(fonts)),
      scale_(scale),
      format_(SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888)),  // SDL_ttf's blended surfaces
      slots_(jobs_.size()) {}

TextAhead::~TextAhead() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Joined before the surfaces are freed, since the worker may still store one for the text in
  // hand.
  if (thread_.joinable()) thread_.join();
  for (Slot& s : slots_) SDL_FreeSurface(s.surface);
  SDL_FreeFormat(format_);
}

void TextAhead::start() {
  // Assigning to a std::thread that is still joinable would end the program, hence that test.
  if (!platform::kThreads || thread_.joinable() || jobs_.empty()) return;
  thread_ = std::thread([this] { work(); });
}

void TextAhead::work() {
  lowerThisThread(true);
  {
    TextLayout layout(fonts_, scale_);  // its fonts closed before the thread ends
    // Declared after the layout, so it unlocks before the layout closes its fonts.
    std::unique_lock lock(mutex_);
    for (;;) {
      while (next_ < slots_.size() && slots_[next_].state != State::Waiting) ++next_;
      if (stopping_ || next_ == slots_.size()) break;
      const std::size_t job = next_;
      slots_[job].state = State::Working;
      lock.unlock();
      SDL_Surface* surface = layout.layOut(jobs_[job].text, jobs_[job].field);
      lock.lock();
      // The state is read again because take may have claimed the job while the lock was off.
      if (slots_[job].state == State::Working) {
        slots_[job] = {State::Done, surface};
      } else {
        SDL_FreeSurface(surface);  // the frame laid it out meanwhile
      }
    }
  }
  SDL_TLSCleanup();  // SDL frees a thread's error message by itself only in threads it made
}

std::optional<std::size_t> TextAhead::finished() {
  const std::lock_guard lock(mutex_);
  skipTaken();
  // Jobs can be taken out of order, so taken and unfinished ones may lie between here and a
  // finished one.
  for (std::size_t i = firstUntaken_; i < slots_.size(); ++i)
    if (slots_[i].state == State::Done) return i;
  return std::nullopt;
}

std::optional<std::size_t> TextAhead::firstUntaken() {
  const std::lock_guard lock(mutex_);
  skipTaken();
  if (firstUntaken_ == slots_.size()) return std::nullopt;
  return firstUntaken_;
}

void TextAhead::skipTaken() {
  while (firstUntaken_ < slots_.size() && slots_[firstUntaken_].state == State::Taken) ++firstUntaken_;
}

std::optional<SDL_Surface*> TextAhead::take(std::size_t job) {
  const std::lock_guard lock(mutex_);
  Slot& slot = slots_.at(job);
  if (slot.state == State::Taken) throw std::logic_error("text laid out ahead taken twice: " + jobs_[job].text);
  const bool done = slot.state == State::Done;
  slot.state = State::Taken;
  if (!done) return std::nullopt;
  // Leaving null in the slot keeps the destructor from freeing a surface the caller now owns.
  return std::exchange(slot.surface, nullptr);
}

}  // namespace sdl
