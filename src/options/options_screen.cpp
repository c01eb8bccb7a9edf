// The options screen's entry.

#include "shell/game_state.h"

namespace game {

void GameState::enterOptions() {
  mapx = 5;
  gachapart = 1;
  if (stage::Clip* fade = clip("fadex")) fade->gotoAndPlay(3);
  playdub = 1;
  hideBanner();
  armCheat();
  musicOnEntry(true);
}

}  // namespace game
