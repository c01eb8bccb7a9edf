// The soundboard's entry: it is silent while music is on.

#include "shell/game_state.h"

namespace game {

void GameState::enterSoundboard() {
  mapx = 6;
  gachapart = 1;
  if (stage::Clip* fade = clip("fadex")) fade->gotoAndPlay(3);
  if (musicplay == 2 && mutemusic == 1) stopMusic();
  hideBanner();
}

}  // namespace game
