#pragma once
// Behaviour of the animated clips of the shell: the closing transition of the opening and the fade.

#include "shell/game_state.h"
#include "stage/clip.h"

namespace game {

// Plays inside the opening from its label "end"; at frame 33 it holds and lets the game leave the
// boot screen at the next tick.
class ClosingTransition final : public stage::ClipBehaviour {
 public:
  ClosingTransition(stage::Clip& clip, GameState& game);
  void frame33();

 private:
  stage::Clip& clip_;
  GameState& game_;
};

// A fade waits at frame 1; a run holds on frame 13, or if it passes 13, ends at 30 back on frame 1.
class FadeClip final : public stage::ClipBehaviour {
 public:
  explicit FadeClip(stage::Clip& clip);
  void frame1() { clip_.stop(); }
  void frame13() { clip_.stop(); }
  void frame30() { clip_.gotoAndStop(1); }

 private:
  stage::Clip& clip_;
};

}  // namespace game
