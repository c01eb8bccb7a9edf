#pragma once
// The demo advertising service's house ad: a window of its own over the game's, showing the art's
// "house_ad" symbol. It takes the focus when it opens, so the game gets focus lost; after a few
// seconds its close button appears, and a click there gives the focus back and closes it.

#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/demo_ads.h"
#include "platform/sdl/display.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/text_cache.h"
#include "stage/manifest.h"

namespace sdl {

class HouseAdWindow final : public platform::HouseAdScreen, public CompanionWindow {
 public:
  static constexpr Uint32 kCloseAfterMs = 3000;

  // Registers with the display's loop. Throws SdlError when the art has no house ad or one of its
  // pictures cannot be read.
  HouseAdWindow(SdlDisplay& display, const stage::Manifest& manifest, const std::string& fontPath);
  ~HouseAdWindow() override;
  HouseAdWindow(const HouseAdWindow&) = delete;
  HouseAdWindow& operator=(const HouseAdWindow&) = delete;

  // Opens the window over the game's; a window that cannot be opened shows nothing.
  void show() override;
  bool showing() const override { return window_ != nullptr; }

  Uint32 windowId() const override { return window_ ? SDL_GetWindowID(window_) : 0; }
  void handle(const SDL_Event& e) override;
  void update() override;
  Uint32 msToNextUpdate() const override;

 private:
  struct Piece {
    const stage::Element* element;
    SDL_Texture* texture = nullptr;
    double x = 0, y = 0, w = 0, h = 0;  // stage units
    stage::Color tint{255, 255, 255, 255};
  };

  void close();
  void layOut();  // the pictures and texts at the window's present size
  void dropPieces();
  void draw();
  void clickAt(double windowX, double windowY);

  SdlDisplay& display_;
  const stage::Symbol* symbol_;
  std::string fontPath_;
  std::map<std::string, std::string> svgs_;  // picture file -> its document
  std::string folder_;
  double stageWidth_, stageHeight_;
  stage::Rect closeArea_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<TextCache> text_;
  std::vector<Piece> pieces_;
  Letterbox letterbox_;
  int frame_ = 1;
  Uint32 openedAt_ = 0;
};

}  // namespace sdl
