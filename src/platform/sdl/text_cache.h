#pragma once
// Text fields rendered with SDL_ttf: one blended texture per distinct text, size, colour, weight
// and field box, kept while it is shown and dropped some time after it was last drawn.

#include <SDL2/SDL_render.h>
#include <SDL2/SDL_ttf.h>

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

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

  // White text (tinted when drawn) laid out for the field: one line shrunk to fit the box width, or
  // wrapped at the box width when the box holds two lines or more, shrunk until it fits. Null
  // texture for an empty text.
  const TextTexture& get(const std::string& text, const stage::Primitive& field);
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
  };

  TTF_Font* font(int pixels, bool bold);
  SDL_Surface* layout(const std::string& text, const stage::Primitive& field);

  SDL_Renderer* renderer_;
  double scale_;
  SDL_ScaleMode scaleMode_ = SDL_ScaleModeLinear;
  std::vector<char> regular_, bold_;  // font files, read once
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::map<Key, Entry> entries_;
  std::uint64_t frame_ = 0;
};

}  // namespace sdl
