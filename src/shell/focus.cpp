// Focus changes, the hardware keys and the tap ripple.

#include "shell/game_state.h"

namespace game {

void GameState::handleDeactivate() {
  if (stage::Clip* overlay = clip("adload")) overlay->gotoAndStop(1);
  stopAll();
  sv_.device.setFrameRate(0);
}

void GameState::handleActivate() {
  if (stage::Clip* overlay = clip("adload")) overlay->gotoAndStop(1);
  stopAll();
  musicOnFocusReturn();
  sv_.device.setFrameRate(24);
}

// The back and menu keys never leave a screen or the game.
void GameState::handleKeyDown(stage::Event& e) {
  if (e.key == stage::KeyCode::Back || e.key == stage::KeyCode::Menu) e.defaultPrevented = true;
}

void GameState::handleKeyUp(stage::Event& e) { handleKeyDown(e); }

// The ripple answers every press and lets the press through to the control beneath.
void GameState::tappinz(stage::Event& e) {
  stage::Clip* ripple = clip("gocir");
  if (!ripple) return;
  ripple->gotoAndPlay(1);
  ripple->setPosition(e.stagePoint.x, e.stagePoint.y);
  stage_.raiseToTop(*ripple);
  ripple->setMouseEnabled(false);
  ripple->setMouseChildren(false);
}

}  // namespace game
