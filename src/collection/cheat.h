#pragma once
// The cheat dialog of the options screen: closed at frame 1, open at frame 2, where it arms its yes
// and no buttons. Yes gives every character at once.

#include "shell/game_state.h"
#include "stage/clip.h"

namespace game {

class CheatDialog final : public stage::ClipBehaviour {
 public:
  CheatDialog(stage::Clip& clip, GameState& game);
  void opened();
  void nobtz();
  void yesbtz();

 private:
  stage::Clip& clip_;
  GameState& game_;
};

}  // namespace game
