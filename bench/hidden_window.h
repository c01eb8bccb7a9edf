#pragma once
// A hidden window at the stage's size with the renderer SDL picks first (GPU where there is one).

#include <SDL2/SDL.h>

#include <string>

namespace bench {

class HiddenWindow {
 public:
  bool open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("no video driver: ") + SDL_GetError();
      return false;
    }
    started_ = true;
    window_ = SDL_CreateWindow("quibblo bench", 0, 0, 720, 1280, SDL_WINDOW_HIDDEN);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) {
      error = std::string("no renderer for a hidden window: ") + SDL_GetError();
      return false;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer_, &info);
    name_ = std::string(SDL_GetCurrentVideoDriver()) + "/" + info.name;
    return true;
  }
  ~HiddenWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // GPU drivers queue the drawing; reading a pixel back waits until it is done, then it is shown.
  void presentWaited() {
    Uint32 pixel = 0;
    const SDL_Rect one{360, 1000, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    SDL_RenderPresent(renderer_);
  }
  SDL_Renderer* renderer() const { return renderer_; }
  const std::string& name() const { return name_; }

 private:
  bool started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string name_;
};

}  // namespace bench
