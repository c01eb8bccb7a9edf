#pragma once
// The clips of the summon screen with behaviour of their own: the egg, the reveal and the pull
// statistics. Their frame scripts drive the summon sequence forward.

#include "shell/game_state.h"
#include "stage/clip.h"

namespace game {

// Rests at frame 1; a draw plays it from frame 2: star sound at 17, the reveal starts at 19, and
// at 24 it goes back to rest.
class EggClip final : public stage::ClipBehaviour {
 public:
  EggClip(stage::Clip& clip, GameState& game);
  void frame1() { clip_.stop(); }
  void frame17();
  void frame19();
  void frame24() { clip_.gotoAndStop(1); }

 private:
  stage::Clip& clip_;
  GameState& game_;
};

// Rests at frame 1; holds the revealed character at 15; its exit from "end" ends at 22, where the
// next draw starts by itself.
class RevealClip final : public stage::ClipBehaviour {
 public:
  RevealClip(stage::Clip& clip, GameState& game);
  void frame1() { clip_.stop(); }
  void frame15();
  void frame22();

 private:
  stage::Clip& clip_;
  GameState& game_;
};

// Closed at frame 1; open at frame 2, where it arms its close button and shows the pull counts.
class StatsPanel final : public stage::ClipBehaviour {
 public:
  StatsPanel(stage::Clip& clip, GameState& game);
  void opened();
  void closebtx();

 private:
  stage::Clip& clip_;
  GameState& game_;
};

}  // namespace game
