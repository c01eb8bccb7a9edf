#pragma once
// Behaviour of the clips of the shell: the closing transition of the opening, the fade, and the
// panels that only open and close.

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

// Closed at frame 1; open at frame 2, where it arms its close button, which closes it with a click.
// The artwork fills it; the game sets nothing in it. A panel that opens over a control the player
// must still reach lets presses through everywhere but on its close button.
class ClosablePanel final : public stage::ClipBehaviour {
 public:
  enum class Presses { Caught, PassThrough };
  ClosablePanel(stage::Clip& clip, GameState& game, Presses presses = Presses::Caught);
  void opened();
  void closebtx();

 private:
  stage::Clip& clip_;
  GameState& game_;
};

}  // namespace game
