#pragma once
// The game headless on the shipped art and content, for benchmarks.

#include <stdexcept>

#include "app/assets.h"
#include "app/wired_game.h"
#include "stage/aim.h"

namespace bench {

inline const app::Assets& shippedAssets() {
  static const app::Assets assets = [] {
    std::string error;
    auto loaded = app::loadAssets(QUIBBLO_SOURCE_ASSETS, error);
    if (!loaded) throw std::runtime_error(error);
    return std::move(*loaded);
  }();
  return assets;
}

inline app::WiringOptions wiring(platform::Storage* store, std::uint64_t seed) {
  app::WiringOptions options;
  options.storage = store;
  options.seed = seed;
  return options;
}

// A game that has passed the opening and stands on home.
struct HeadlessGame : app::WiredGame {
  explicit HeadlessGame(platform::Storage* store = nullptr, std::uint64_t seed = 1)
      : app::WiredGame(shippedAssets(), wiring(store, seed)) {
    boot();
    const stage::Point opening = stage::aimAt(stage, "opening").point;
    stage.press(opening);
    stage.release(opening);
    while (game.mapx != 3) stage.tick();
  }
};

}  // namespace bench
