/*
 * Maps a text and its field's layout values to a texture, filled by make on the first request.
 * prepareAhead queues known texts in a TextAhead, and prepareOne turns them into textures one per
 * call; a get that comes sooner claims the job itself. The frame counter, advanced by endFrame,
 * stamps each use and decides which entries are dropped. The reference from get stays good until
 * endFrame drops its entry.
 */
#include "platform/sdl/text_cache.h"

#include <utility>

#include "platform/sdl/error.h"
#include "platform/threads.h"

namespace sdl {
namespace {

constexpr std::uint64_t kKeepFrames = 240;  // ten seconds at 24 ticks per second

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, const std::string& fontPath, double scale)
    : renderer_(renderer), scale_(scale) {
  if (TTF_Init() != 0) throw SdlError(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  try {
    files_ = FontFiles::read(fontPath);
  } catch (const SdlError&) {
    // The destructor does not run when a constructor throws, so each failure handled here undoes
    // TTF_Init itself.
    TTF_Quit();
    throw;
  }
  layout_ = std::make_unique<TextLayout>(files_, scale);
  // Opening both weights at a trial size makes an unusable font fail here rather than at the first
  // text.
  const bool regularOk = layout_->font(24, false) != nullptr;
  if (!regularOk || !layout_->font(24, true)) {
    // Copied before the clean-up, which could replace SDL's error message.
    const std::string why = TTF_GetError();
    layout_.reset();
    TTF_Quit();
    throw SdlError("cannot load font " + (regularOk ? files_->boldPath : fontPath) + ": " + why);
  }
}

TextCache::~TextCache() {
  for (auto& [key, e] : entries_) SDL_DestroyTexture(e.tex.texture);
  ahead_.reset();  // its thread's fonts, then ours, closed before SDL_ttf stops
  layout_.reset();
  TTF_Quit();
}

TextCache::Key TextCache::keyOf(const std::string& text, const stage::Primitive& field) {
  // Colour is left out: the text is rendered white, so fields that differ only in colour share a
  // texture.
  return {text, field.fontSize, field.box.w, field.box.h, field.bold, field.align};
}

void TextCache::prepareAhead(const std::vector<TextAhead::Job>& texts) {
  // This joins the old thread, so it can wait for the text in hand.
  ahead_.reset();
  aheadJobs_.clear();
  std::vector<TextAhead::Job> jobs;
  for (const TextAhead::Job& job : texts) {
    if (job.text.empty()) continue;
    Key key = keyOf(job.text, job.field);
    if (const auto held = entries_.find(key); held != entries_.end()) {
      held->second.kept = true;
      continue;
    }
    // The stored number is the job's index in TextAhead, so it must match the position in jobs: A,
    // A, B gives A 0 and B 1.
    if (aheadJobs_.try_emplace(std::move(key), jobs.size()).second) jobs.push_back(job);
  }
  ahead_ = std::make_unique<TextAhead>(std::move(jobs), files_, scale_);
}

bool TextCache::prepareOne() {
  if (aheadJobs_.empty()) return false;
  ahead_->start();
  // No thread: the next job still to lay out is laid out here.
  const std::optional<std::size_t> job = platform::kThreads ? ahead_->finished() : ahead_->firstUntaken();
  // Jobs may still be pending here, with none finished yet; aheadReady tells the two cases apart.
  if (!job) return false;
  const TextAhead::Job& j = ahead_->job(*job);
  auto [it, fresh] = entries_.try_emplace(keyOf(j.text, j.field));
  it->second.lastUsed = frame_;
  if (fresh) make(it->first, it->second, j.field);
  return true;
}

const TextTexture& TextCache::get(const std::string& text, const stage::Primitive& field) {
  auto [it, fresh] = entries_.try_emplace(keyOf(text, field));
  Entry& e = it->second;
  e.lastUsed = frame_;
  // A text that could not be laid out keeps its entry with a null texture, so it is not tried
  // again on every frame.
  if (fresh && !text.empty()) make(it->first, e, field);
  return e.tex;
}

void TextCache::make(const Key& key, Entry& e, const stage::Primitive& field) {
  std::optional<SDL_Surface*> ahead;
  if (const auto job = aheadJobs_.find(key); job != aheadJobs_.end()) {
    e.kept = true;
    ahead = ahead_->take(job->second);
    aheadJobs_.erase(job);
  }
  // An empty optional means the job was not finished and is laid out here; one holding null means
  // its layout failed, and it is not repeated.
  SDL_Surface* s = ahead ? *ahead : layout_->layOut(key.text, field);
  if (!s) return;
  e.tex.texture = SDL_CreateTextureFromSurface(renderer_, s);
  if (e.tex.texture) {
    SDL_SetTextureBlendMode(e.tex.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.tex.texture, scaleMode_);
    e.tex.width = s->w;
    e.tex.height = s->h;
  }
  SDL_FreeSurface(s);
}

void TextCache::endFrame() {
  // The sweep runs on every 240th frame only, so an unused entry goes after 241 to 480 frames: one
  // last used at frame 1 survives the sweep at 240 and goes at 480.
  if (++frame_ % kKeepFrames != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second.kept && frame_ - it->second.lastUsed > kKeepFrames) {
      SDL_DestroyTexture(it->second.tex.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextCache::setScaleMode(SDL_ScaleMode mode) {
  // Remembered for textures made later; the loop covers those that exist.
  scaleMode_ = mode;
  for (auto& [key, e] : entries_)
    if (e.tex.texture) SDL_SetTextureScaleMode(e.tex.texture, mode);
}

}  // namespace sdl
