#pragma once
// The whole game headless on the shipped art and content, with recording backends and a random
// source that tests can steer.

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/assets.h"
#include "app/wired_game.h"
#include "platform/seeded_random.h"
#include "shell/sound_catalogue.h"
#include "stage/aim.h"

namespace gametest {

// Uniform numbers from a fixed seed, unless a test queued the next ones.
class SteeredRandom final : public platform::Random {
 public:
  double next() override {
    if (queue.empty()) return seeded.next();
    const double u = queue.front();
    queue.pop_front();
    return u;
  }
  // Queues the three numbers of one draw: the roll 1..100, the pool index from 0, the voice entry from 1.
  void draw(int roll, int poolIndex, int poolSize, int voiceEntry, int voiceCount) {
    queue.push_back((roll - 0.5) / 100.0);
    queue.push_back((poolIndex + 0.5) / poolSize);
    queue.push_back((voiceEntry - 0.5) / voiceCount);
  }
  std::deque<double> queue;
  platform::SeededRandom seeded{7};
};

class RecordingLog final : public platform::Log {
 public:
  void debug(std::string_view line) override { lines.emplace_back(line); }
  void warn(std::string_view line) override { warnings.emplace_back(line); }
  std::vector<std::string> lines, warnings;
};

// The shipped assets, read once through the program's own asset loading.
inline const app::Assets& shippedAssets() {
  static const app::Assets assets = [] {
    std::string error;
    std::optional<app::Assets> loaded = app::loadAssets(QUIBBLO_SOURCE_ASSETS, error);
    if (!loaded) throw std::runtime_error(error);
    return std::move(*loaded);
  }();
  return assets;
}

inline const stage::Manifest& shippedManifest() { return shippedAssets().manifest; }
inline const game::GameContent& shippedContent() { return shippedAssets().content; }

// Which advertising service the game is given: none, or the local demo one (headless, so its
// house ad shows nowhere), optionally failing a few ticks after its first request.
using AdService = app::AdsMode;

// What a test steers and reads besides the game's own headless backends.
struct TestBackends {
  SteeredRandom random;
  RecordingLog log;
  std::vector<platform::AdOp> adOps;  // every call the game made and every failure reported
};

// The headless game on what the test steers and reads; a store of its own replaces the save in memory.
inline app::WiringOptions wiring(TestBackends& test, platform::Storage* store, AdService service) {
  app::WiringOptions options;
  options.storage = store;
  options.random = &test.random;
  options.log = &test.log;
  options.ads = service;
  options.onAd = [&test](const platform::AdOp& op) { test.adOps.push_back(op); };
  return options;
}

struct Game : TestBackends, app::WiredGame {
  explicit Game(platform::Storage* store = nullptr, AdService service = AdService::None)
      : app::WiredGame(shippedAssets(), wiring(*this, store, service)) {
    boot();
  }

  void ticks(int n) {
    for (int i = 0; i < n; ++i) tick();
  }
  stage::Point centre(const std::string& path) {
    // Tests may aim at hidden or covered elements on purpose, to see that they take no input.
    const stage::Aim aim = stage::aimAt(stage, path);
    EXPECT_EQ(aim.fault, "") << "on screen " << stage.screenLabel();
    return aim.fault.empty() ? aim.point : stage::Point{-1000, -1000};
  }
  void press(const std::string& path) { stage.press(centre(path)); }
  void release(const std::string& path) { stage.release(centre(path)); }
  void click(const std::string& path) {
    const stage::Point p = centre(path);
    stage.press(p);
    stage.release(p);
  }
  // A tap where the element would show, whatever covers or hides it: for tests that such a
  // control takes no input.
  void tapOver(const std::string& path) {
    const stage::Point p = stage::aimAt(stage, path).point;
    stage.press(p);
    stage.release(p);
  }
  // Skips the opening and waits for home.
  void toHome() {
    click("opening");
    for (int i = 0; i < 200 && game.mapx != 3; ++i) ticks(1);
    ASSERT_EQ(stage.screenLabel(), "home");
  }
  // Presses the summon button and waits for the character to stand revealed.
  void drawOnce() {
    press("gachabt");
    for (int i = 0; i < 60 && game.gachapart != 4; ++i) ticks(1);
    ASSERT_EQ(game.gachapart, 4);
  }
  // The ids of the sounds started since the last call, as "channel:id".
  std::vector<std::string> plays() {
    std::vector<std::string> out;
    for (const platform::SoundOp& op : audio.ops())
      if (op.kind == platform::SoundOp::Kind::Play)
        out.push_back(std::string(platform::channelName(op.channel)) + ":" + op.id);
    audio.clear();
    return out;
  }
};

}  // namespace gametest
