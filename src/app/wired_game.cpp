/*
 * Builds the game on its stage and backends, then boots and ticks it. The constructor settles
 * which backend serves each need and starts the stage; boot then begins play, and each tick
 * delivers due ads before the stage moves.
 */
#include "app/wired_game.h"

namespace app {

namespace {

// The stage is not built yet when this runs, so the lambda only keeps a reference and reads the
// count when called.
std::optional<platform::DemoAds> demoService(const WiringOptions& o, const stage::Stage& stage) {
  if (o.ads == AdsMode::None) return std::nullopt;
  // The service keeps time in the game's ticks.
  return std::make_optional<platform::DemoAds>(
      platform::DemoAds::Settings{o.ads == AdsMode::DemoFail, o.houseAd},
      [&stage] { return stage.tickCount(); });
}

}  // namespace

// Runs while the game member is being initialised, so audio and observedAudio must stay declared
// before it.
platform::Audio& WiredGame::sound(const WiringOptions& o) {
  if (!o.audio) {
    if (o.onSound) audio.setObserver(o.onSound);
    return audio;
  }
  if (!o.onSound) return *o.audio;
  return observedAudio.emplace(*o.audio, o.onSound);
}

WiredGame::WiredGame(const Assets& assets, const WiringOptions& o)
    : audio(o.keepSoundOps),
      seeded(o.seed),
      demoAds(demoService(o, stage)),
      ads(demoAds ? static_cast<platform::Ads&>(*demoAds) : noAds, o.onAd),
      screen(o.device ? *o.device : device),
      stage(assets.manifest),
      game(stage,
           platform::Services{sound(o), o.storage ? *o.storage : storage, ads, screen,
                              o.random ? *o.random : seeded, o.log ? *o.log : quiet},
           assets.content) {
  if (o.onArtFault) stage.setArtFaultReporter(o.onArtFault);
  game.setObserver(o.observer);
  game.registerClipClasses();
  stage.start();
}

void WiredGame::boot() {
  stage.run([this] { game.enterBoot(); });
}

void WiredGame::pollAds() {
  if (demoAds) demoAds->poll();
}

bool WiredGame::tick() {
  // Without frames the ads wait too, not just the stage.
  if (screen.frameRate() <= 0) return false;
  pollAds();
  stage.tick();
  return true;
}

}  // namespace app
