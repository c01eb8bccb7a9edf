#pragma once
// Owners of SDL objects: each frees its object with the matching SDL call when it goes, so that
// no constructor or error path has to free by hand. Declare them in the order of dependence (the
// window before its renderer, the renderer before its textures): members go in reverse.

#include <SDL2/SDL.h>

#include <memory>

namespace sdl {

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

using WindowHandle = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererHandle = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TextureHandle = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfaceHandle = std::unique_ptr<SDL_Surface, SdlDeleter>;

// SDL subsystems started for the lifetime of the object; `started()` is false when SDL refused.
class SubsystemHandle {
 public:
  explicit SubsystemHandle(Uint32 flags) : flags_(SDL_InitSubSystem(flags) == 0 ? flags : 0) {}
  ~SubsystemHandle() {
    if (flags_) SDL_QuitSubSystem(flags_);
  }
  SubsystemHandle(const SubsystemHandle&) = delete;
  SubsystemHandle& operator=(const SubsystemHandle&) = delete;
  bool started() const { return flags_ != 0; }

 private:
  Uint32 flags_;
};

}  // namespace sdl
