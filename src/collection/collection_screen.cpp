// The collection screen's entry.

#include "shell/game_state.h"

namespace game {

void GameState::enterCollection() {
  mapx = 4;
  gachapart = 1;
  playdub = 1;
  if (stage::Clip* fade = clip("fadex")) fade->gotoAndPlay(3);
  hideBanner();
  btpick = 0;
  unitpick = 0;
  addnum = 0;
  musicOnEntry(true);
}

}  // namespace game
