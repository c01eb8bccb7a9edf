#pragma once
// A small stage of 100 x 200 units, with its art written into a temporary folder, for the SDL
// display tests.

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/sdl/painter.h"
#include "stage/stage.h"

namespace sdltest {

inline std::string fontPath() {
  return std::string(QUIBBLO_SOURCE_ASSETS) + "/fonts/Comfortaa-Regular.ttf";
}

// A folder under the system's temporary folder, removed with the object.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    path = std::filesystem::temp_directory_path() /
           ("quibblo-sdl-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path / name) << text;
  }
};

// A software-rendered target of `width` x `height` pixels, on which a painter draws a frame that
// is read back.
struct Target {
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  Target(int width, int height)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer(SDL_CreateSoftwareRenderer(surface)) {}
  ~Target() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  std::vector<Uint8> draw(sdl::StagePainter& painter, const stage::Stage& stage) {
    SDL_RenderClear(renderer);
    painter.paint(stage, {0, 0, surface->w, surface->h});
    SDL_RenderPresent(renderer);
    const auto* pixels = static_cast<const Uint8*>(surface->pixels);
    return {pixels, pixels + surface->pitch * surface->h};
  }
};

// Rectangles, an ellipse, an SVG image, a scaled and rotated child, half-transparent clips and a
// text field, each on its own patch of the stage so that one pixel tells whether it was drawn.
inline const char* kScene = R"({
  "stage": { "width": 100, "height": 200, "background": "#ffffff" },
  "main": "main",
  "symbols": {
    "bar": { "elements": [
      { "shape": { "kind": "rect", "x": 0, "y": 0, "w": 20, "h": 10, "fill": "#0000ff" } } ] },
    "ghost": { "elements": [
      { "shape": { "kind": "rect", "x": 0, "y": 0, "w": 50, "h": 30, "fill": "#000000" },
        "keys": [ { "frame": 1, "alpha": 0.5 } ] } ] },
    "main": { "elements": [
      { "shape": { "kind": "rect", "x": 0, "y": 0, "w": 50, "h": 50, "fill": "#ff0000" } },
      { "shape": { "kind": "ellipse", "x": 50, "y": 0, "w": 50, "h": 50, "fill": "#ffff00",
                   "stroke": "#00000000" } },
      { "image": { "file": "pink.svg", "x": 0, "y": 60, "w": 20, "h": 20 } },
      { "name": "bar", "symbol": "bar", "keys": [ { "frame": 1, "x": 90, "y": 60, "scale": 2,
                                                    "rotation": 90 } ] },
      { "shape": { "kind": "rect", "x": 0, "y": 100, "w": 50, "h": 30, "fill": "#00ff00" },
        "keys": [ { "frame": 1, "alpha": 0.5 } ] },
      { "name": "ghost", "symbol": "ghost", "keys": [ { "frame": 1, "x": 50, "y": 100,
                                                        "alpha": 0.5 } ] },
      { "name": "hidden", "shape": { "kind": "rect", "x": 0, "y": 130, "w": 100, "h": 20,
                                     "fill": "#000000" } },
      { "name": "label", "text": { "x": 20, "y": 155, "w": 60, "h": 40, "size": 30,
                                   "color": "#0000ff", "align": "center", "text": "Hi" } }
    ] }
  }
})";

inline const char* kPinkSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                              R"(<rect x="0" y="0" width="10" height="10" fill="#ff00ff"/></svg>)";

}  // namespace sdltest
