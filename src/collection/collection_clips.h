#pragma once
// The detail panel of the collection screen: closed at frame 1, open at frame 2, where it arms its
// close button and puts the page away.

#include "shell/game_state.h"
#include "stage/clip.h"

namespace game {

class DetailPanel final : public stage::ClipBehaviour {
 public:
  DetailPanel(stage::Clip& clip, GameState& game);
  void opened();
  void closebtx();

 private:
  stage::Clip& clip_;
  GameState& game_;
};

}  // namespace game
