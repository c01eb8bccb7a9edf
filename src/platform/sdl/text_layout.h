#pragma once
// Text laid out with SDL_ttf into white blended surfaces, at the output scale. A TTF_Font may be
// used by one thread at a time, so each thread that lays out text has a TextLayout, and so fonts,
// of its own; they share the font files' bytes, read once. Needs SDL_ttf started (TTF_Init).

#include <SDL2/SDL_surface.h>
#include <SDL2/SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "stage/manifest.h"

namespace sdl {

// The regular face and its bold sibling ("-Regular" -> "-Bold") when there is one.
struct FontFiles {
  std::vector<char> regular, bold;  // bold empty: made up from the regular face
  std::string regularPath, boldPath;
  // Throws SdlError naming an unreadable regular face; a missing bold one leaves `bold` empty.
  static std::shared_ptr<const FontFiles> read(const std::string& regularPath);
};

class TextLayout {
 public:
  TextLayout(std::shared_ptr<const FontFiles> files, double scale);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  // One line shrunk to fit the box width, or wrapped at the box width when the box holds two
  // lines or more, shrunk until it fits. Owned by the caller; null when SDL_ttf fails (or for an
  // empty text).
  SDL_Surface* layOut(const std::string& text, const stage::Primitive& field);
  // Opened on first use; null when the face cannot be read (TTF_GetError says why).
  TTF_Font* font(int pixels, bool bold);

 private:
  std::shared_ptr<const FontFiles> files_;
  double scale_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

}  // namespace sdl
