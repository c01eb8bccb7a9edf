#pragma once
// Small pictures copied side by side onto a few large textures, so that a frame drawing many of
// them does not have the renderer switch textures between them: on a software rasteriser a switch
// costs as much as blending thousands of pixels.

#include <SDL2/SDL_render.h>

#include <vector>

namespace sdl {

class Atlas {
 public:
  static constexpr int kPage = 1024;     // pixels on a side
  static constexpr int kLargest = 512;   // larger pictures keep textures of their own
  static constexpr int kRing = 1;        // clear pixels round each picture: a linear filter reads one over

  explicit Atlas(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~Atlas();
  Atlas(const Atlas&) = delete;
  Atlas& operator=(const Atlas&) = delete;

  // The page the picture is copied onto, and in `where` its place there; null when it is too large,
  // or the renderer will not have it.
  SDL_Texture* place(const SDL_Surface& picture, SDL_Rect& where);
  void setScaleMode(SDL_ScaleMode mode);

 private:
  struct Page {
    SDL_Texture* texture;
    Uint32 format;
    int x = 0, y = 0, shelf = 0;  // the next place on the current shelf, and the shelf's height
  };
  bool newPage(Uint32 format);

  SDL_Renderer* renderer_;
  std::vector<Page> pages_;
  SDL_ScaleMode scaleMode_ = SDL_ScaleModeLinear;
};

}  // namespace sdl
