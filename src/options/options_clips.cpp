/*
 * Puts the release handlers on the yes and no buttons when the dialog reaches a question's frame;
 * yes is handed to GameState, while no is handled here and returns to the closed frame.
 */
#include "options/options_clips.h"

#include "shell/art_names.h"

namespace game {

using stage::EventType;
using stage::handler;

QuestionDialog::QuestionDialog(stage::Clip& clip, GameState& game) : clip_(clip), game_(game) {
  // GameState::resetbtz and exitbtz send the dialog to frames 2 and 3, so the numbers here must
  // agree with theirs.
  clip_.addFrameScript(2, handler<&QuestionDialog::resetAsked>(this));
  clip_.addFrameScript(3, handler<&QuestionDialog::exitAsked>(this));
}

void QuestionDialog::resetAsked() {
  if (stage::Clip* yes = artPart(clip_, "yesbt"))
    yes->on(EventType::Release, handler<&GameState::yesbtz>(&game_));
  if (stage::Clip* no = artPart(clip_, "nobt"))
    no->on(EventType::Release, handler<&QuestionDialog::nobtz>(this));
}

void QuestionDialog::exitAsked() {
  if (stage::Clip* yes = artPart(clip_, "yesbt2"))
    yes->on(EventType::Release, handler<&GameState::yesbtzz>(&game_));
  if (stage::Clip* no = artPart(clip_, "nobt2"))
    no->on(EventType::Release, handler<&QuestionDialog::nobtz>(this));
}

// Both questions' no buttons only close the dialog.
void QuestionDialog::nobtz() {
  game_.playClick();
  clip_.gotoAndStop(1);
}

}  // namespace game
