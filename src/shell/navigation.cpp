// The bottom bar shared by home, collection and options. It acts only while no draw runs.

#include "shell/game_state.h"

namespace game {

void GameState::gachabta() {
  if (drawRunning()) return;
  playClick();
  musicplay = 1;
  requestScreen("home");
}

// Leaving home after a six-star asks the next screen to bring the menu track back.
void GameState::collectionbtx() {
  if (drawRunning()) return;
  playClick();
  musicplay = playdub == 2 ? 2 : 1;
  requestScreen("collection");
}

void GameState::optionsbtx() {
  if (drawRunning()) return;
  playClick();
  musicplay = playdub == 2 ? 2 : 1;
  requestScreen("options");
}

}  // namespace game
