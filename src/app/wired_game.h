#pragma once
// The game on its stage with every backend wired, the same way for the program, the rates audit,
// the tests and the benchmarks: each backend the caller brings replaces the headless one.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/assets.h"
#include "app/command_line.h"
#include "platform/ads/demo_ads.h"
#include "platform/ads/no_ads.h"
#include "platform/ads/observed_ads.h"
#include "platform/headless/headless_device.h"
#include "platform/headless/memory_storage.h"
#include "platform/headless/quiet_log.h"
#include "platform/headless/recording_audio.h"
#include "platform/observed_audio.h"
#include "platform/seeded_random.h"
#include "shell/game_state.h"
#include "stage/stage.h"

namespace app {

// What a caller brings; each backend it leaves out is the headless one.
struct WiringOptions {
  platform::Storage* storage = nullptr;  // none: a save in memory that goes with the game
  platform::Random* random = nullptr;    // none: numbers from `seed`
  std::uint64_t seed = 1;
  platform::Log* log = nullptr;  // none: nothing is logged
  AdsMode ads = AdsMode::None;
  platform::HouseAdScreen* houseAd = nullptr;  // where the demo service shows its ad; none headless
  // A run with a window brings its screen and its sound device.
  platform::Device* device = nullptr;
  platform::Audio* audio = nullptr;
  bool keepSoundOps = true;  // the headless recorder keeps every operation for the caller to read
  // Told every sound operation, whatever plays it, and every ad call and failure report.
  std::function<void(const platform::SoundOp&)> onSound;
  std::function<void(const platform::AdOp&)> onAd;
  game::GameObserver* observer = nullptr;  // draws and screens entered
  // Art the game addresses but does not find; none: the run stops at once with the path.
  std::function<void(const std::string&)> onArtFault;
};

struct WiredGame {
  WiredGame(const Assets& assets, const WiringOptions& options);

  // The game enters its boot screen: play begins. The stage is up before, so that a caller can
  // note the start first.
  void boot();
  // What the demo ad service has come due with reaches the game between ticks.
  void pollAds();
  // One display tick; none while the device shows no frames (the focus is lost). Whether it ticked.
  bool tick();

  // In the order they are built: the headless backends, what the game is given, the game last.
  platform::RecordingAudio audio;
  platform::MemoryStorage storage;
  platform::HeadlessDevice device;
  platform::SeededRandom seeded;
  platform::QuietLog quiet;
  platform::NoAds noAds;
  std::optional<platform::DemoAds> demoAds;
  platform::ObservedAds ads;
  std::optional<platform::ObservedAudio> observedAudio;  // the caller's sound, told to onSound
  platform::Device& screen;                              // the caller's device or the headless one
  stage::Stage stage;
  game::GameState game;

 private:
  platform::Audio& sound(const WiringOptions& options);
};

}  // namespace app
