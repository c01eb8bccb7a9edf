/*
 * Clip behaviours of the shell, driven by the playhead: each constructor binds its methods to
 * frames of one clip, and arriving at such a frame stops the clip, tells the game or arms a
 * button.
 */
#include "shell/clip_classes.h"

#include "shell/art_names.h"

namespace game {

ClosingTransition::ClosingTransition(stage::Clip& clip, GameState& game) : clip_(clip), game_(game) {
  clip_.addFrameScript(33, stage::handler<&ClosingTransition::frame33>(this));
}

void ClosingTransition::frame33() {
  // The clip holds first; the call then sets godo to 2, which openna looks for at each tick.
  clip_.stop();
  game_.openingFinished();
}

// The veil covers the whole screen while it fades; taps go through it to the screen beneath.
FadeClip::FadeClip(stage::Clip& clip) : clip_(clip) {
  clip_.setMouseEnabled(false);
  clip_.setMouseChildren(false);
  clip_.addFrameScript(1, stage::handler<&FadeClip::frame1>(this));
  clip_.addFrameScript(13, stage::handler<&FadeClip::frame13>(this));
  clip_.addFrameScript(30, stage::handler<&FadeClip::frame30>(this));
}

ClosablePanel::ClosablePanel(stage::Clip& clip, GameState& game, Presses presses)
    : clip_(clip), game_(game) {
  if (presses == Presses::PassThrough) clip_.setMouseEnabled(false);
  clip_.addFrameScript(2, stage::handler<&ClosablePanel::opened>(this));
}

// Runs on each arrival at frame 2, because the close button may be a new clip each time. Binding
// to one that was kept adds nothing, as a handler is held once per list.
void ClosablePanel::opened() {
  if (stage::Clip* close = artPart(clip_, "closebt"))
    close->on(stage::EventType::Release, stage::handler<&ClosablePanel::closebtx>(this));
}

void ClosablePanel::closebtx() {
  game_.playClick();
  clip_.gotoAndStop(1);
}

}  // namespace game
