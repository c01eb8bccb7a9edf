// Start-up: the boot routine and the opening that leads to the load screen.

#include "ads/ad_schedule.h"
#include "shell/game_state.h"

namespace game {

using stage::EventType;
using stage::handler;

void GameState::enterBoot() {
  sv_.device.setQuality(platform::Quality::Medium);
  app = 1;
  godo = 1;
  setUpAds();
  showad = kRevealsBeforeFirstInterstitial;
  adloadtimer = 0;
  playdub = 1;
  unitpage = 1;
  writeCataloguePlaceholders();
  musicplay = 1;
  mapx = 1;
  stage_.root().gotoAndStop(1);
  if (stage::Clip* opening = clip("opening")) opening->on(EventType::Click, handler<&GameState::openingx>(this));
  stage_.on(EventType::Tick, handler<&GameState::openna>(this));
  createSounds();
  sv_.device.setFullScreenShowAll();
  stage_.on(EventType::FocusLost, handler<&GameState::handleDeactivate>(this));
  stage_.on(EventType::FocusRegained, handler<&GameState::handleActivate>(this));
  stage_.on(EventType::KeyDown, handler<&GameState::handleKeyDown>(this));
  stage_.on(EventType::KeyUp, handler<&GameState::handleKeyUp>(this));
  addnum = 0;
}

// A click only shortens the way to "end"; further clicks jump to the frame already shown.
void GameState::openingx() {
  musicplay = 1;
  if (stage::Clip* opening = clip("opening")) opening->gotoAndStop("end");
}

// The closing transition sets godo at its frame 33; the next tick leaves the boot screen, and the
// screen change takes the opening and the logo away.
void GameState::openna() {
  if (godo != 2) return;
  musicplay = 1;
  requestScreen("loaddata");
  godo = 1;
  stage_.off(EventType::Tick, handler<&GameState::openna>(this));
}

}  // namespace game
