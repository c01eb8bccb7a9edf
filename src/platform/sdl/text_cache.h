#pragma once
// Text fields rendered with SDL_ttf: one blended texture per distinct text, size, colour, weight
// and field box, kept while it is shown and dropped some time after it was last drawn. Texts
// known ahead (the manifest's own) are laid out by a background thread and uploaded between
// frames, so that a screen's first frame finds its text ready; those are kept for good, as the
// manifest's art is.

#include <SDL2/SDL_render.h>
#include <SDL2/SDL_ttf.h>

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/text_ahead.h"
#include "platform/sdl/text_layout.h"
#include "stage/manifest.h"

namespace sdl {

struct TextTexture {
  SDL_Texture* texture = nullptr;
  int width = 0;  // pixels
  int height = 0;
};

class TextCache {
 public:
  // `fontPath` is the regular face; a bold face is looked up beside it ("-Regular" -> "-Bold") and
  // made up from the regular one when there is none. Throws SdlError naming an unreadable font.
  TextCache(SDL_Renderer* renderer, const std::string& fontPath, double scale);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // White text (tinted when drawn) laid out for the field (see TextLayout). Null texture for an
  // empty text.
  const TextTexture& get(const std::string& text, const stage::Primitive& field);
  // The texts to lay out ahead, once prepareSome is first called; empty ones and the same text
  // in the same field twice count once. Replaces those of an earlier call not yet prepared.
  void prepareAhead(const std::vector<TextAhead::Job>& texts);
  // One step of preparing the texts ahead: uploads one that the thread has laid out (starting
  // it at the first call), or without threads lays one out here; false when there was nothing
  // to do.
  bool prepareOne();
  // Every text given to prepareAhead is a texture.
  bool aheadReady() const { return aheadJobs_.empty(); }
  // Called once per painted frame; forgets textures that have not been drawn for a while.
  void endFrame();
  void setScaleMode(SDL_ScaleMode mode);

 private:
  struct Key {
    std::string text;
    double fontSize, boxW, boxH;
    bool bold;
    stage::TextAlign align;
    // The category is spelt out: some standard libraries have no <=> for strings.
    std::partial_ordering operator<=>(const Key&) const = default;
  };
  struct Entry {
    TextTexture tex;
    std::uint64_t lastUsed = 0;
    bool kept = false;  // one of the texts prepared ahead
  };
  static Key keyOf(const std::string& text, const stage::Primitive& field);
  // Fills a new entry: from the thread's surface when it has laid the text out, else laid out here.
  void make(const Key& key, Entry& e, const stage::Primitive& field);

  SDL_Renderer* renderer_;
  SDL_ScaleMode scaleMode_ = SDL_ScaleModeLinear;
  std::shared_ptr<const FontFiles> files_;
  std::unique_ptr<TextLayout> layout_;  // this thread's fonts
  std::map<Key, Entry> entries_;
  std::unique_ptr<TextAhead> ahead_;
  std::map<Key, std::size_t> aheadJobs_;  // the jobs of ahead_ not taken yet
  std::uint64_t frame_ = 0;
  double scale_;
};

}  // namespace sdl
