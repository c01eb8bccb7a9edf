#pragma once
// The dialog of the options screen that asks before a data reset or an exit. It rests closed at
// frame 1 and arms the buttons of the question it shows.

#include "shell/game_state.h"
#include "stage/clip.h"

namespace game {

// Frame 2 asks about the reset, frame 3 about the exit; either no closes the dialog again.
class QuestionDialog final : public stage::ClipBehaviour {
 public:
  QuestionDialog(stage::Clip& clip, GameState& game);
  void resetAsked();
  void exitAsked();
  void nobtz();

 private:
  stage::Clip& clip_;
  GameState& game_;
};

}  // namespace game
