#pragma once
// The game headless on the shipped art and content, for benchmarks.

#include "app/assets.h"
#include "platform/ads/no_ads.h"
#include "platform/headless/headless_device.h"
#include "platform/headless/memory_storage.h"
#include "platform/headless/recording_audio.h"
#include "platform/seeded_random.h"
#include "shell/game_state.h"
#include "stage/aim.h"
#include "stage/stage.h"

namespace bench {

class QuietLog final : public platform::Log {
 public:
  void debug(std::string_view) override {}
  void warn(std::string_view) override {}
};

inline const app::Assets& shippedAssets() {
  static const app::Assets assets = [] {
    std::string error;
    auto loaded = app::loadAssets(QUIBBLO_SOURCE_ASSETS, error);
    if (!loaded) throw std::runtime_error(error);
    return std::move(*loaded);
  }();
  return assets;
}

// A game that has passed the opening and stands on home.
struct HeadlessGame {
  explicit HeadlessGame(platform::Storage* store = nullptr, std::uint64_t seed = 1)
      : random(seed),
        stage(shippedAssets().manifest),
        game(stage, platform::Services{audio, store ? *store : storage, ads, device, random, log},
             shippedAssets().content) {
    game.registerClipClasses();
    stage.start();
    stage.run([this] { game.enterBoot(); });
    const stage::Point opening = stage::aimAt(stage, "opening").point;
    stage.press(opening);
    stage.release(opening);
    while (game.mapx != 3) stage.tick();
  }
  platform::RecordingAudio audio;
  platform::MemoryStorage storage;
  platform::NoAds ads;
  platform::HeadlessDevice device;
  platform::SeededRandom random;
  QuietLog log;
  stage::Stage stage;
  game::GameState game;
};

}  // namespace bench
