// The hidden unlock-all cheat: two invisible buttons in the options screen's top corners, tapped
// first, first, second, second, open a dialog whose yes gives every character a count of 1.

#include "collection/cheat.h"

#include <array>

#include "shell/art_names.h"

namespace game {

using stage::EventType;
using stage::handler;

namespace {

// Which hidden button each position of the tap order expects.
constexpr std::array<Int, 4> kTapOrder{1, 1, 2, 2};

struct IdBlock {
  int first, last;
};
// Every character of the six pages, and the five slots after the last character of pages 3-5.
constexpr std::array<IdBlock, 6> kUnlockBlocks{{
    {1, 25}, {51, 75}, {101, 125}, {151, 175}, {201, 225}, {301, 310}}};

}  // namespace

void GameState::armCheat() {
  secrets = 1;
  if (stage::Clip* bt = clip("secretbt1")) bt->on(EventType::Release, handler<&GameState::secretbt1x>(this));
  if (stage::Clip* bt = clip("secretbt2")) bt->on(EventType::Release, handler<&GameState::secretbt2x>(this));
}

// Silent, so that nothing gives the secret away.
void GameState::secretbt1x() { secretTap(1); }
void GameState::secretbt2x() { secretTap(2); }

// A tap on the button not expected now changes nothing; the order goes on from where it stood.
void GameState::secretTap(Int button) {
  if (kTapOrder[std::size_t(secrets - 1)] != button) return;
  if (secrets < Int(kTapOrder.size())) {
    ++secrets;
    return;
  }
  secrets = 1;
  if (stage::Clip* dialog = clip("cheatx")) dialog->gotoAndStop(2);
}

CheatDialog::CheatDialog(stage::Clip& clip, GameState& game) : clip_(clip), game_(game) {
  clip_.addFrameScript(2, handler<&CheatDialog::opened>(this));
}

void CheatDialog::opened() {
  if (stage::Clip* no = artPart(clip_, "nobt")) no->on(EventType::Release, handler<&CheatDialog::nobtz>(this));
  if (stage::Clip* yes = artPart(clip_, "yesbt")) yes->on(EventType::Release, handler<&CheatDialog::yesbtz>(this));
}

void CheatDialog::nobtz() {
  game_.playClick();
  clip_.gotoAndStop(1);
}

// The counts wait in memory like any other change: the next reveal's save writes them, and a game
// closed before that loses them. The music playing now goes on unchanged on home.
void CheatDialog::yesbtz() {
  game_.playClick();
  game_.musicplay = 1;
  for (const IdBlock& block : kUnlockBlocks)
    for (int id = block.first; id <= block.last; ++id) game_.c[id] = 1;
  game_.requestScreen("home");
}

}  // namespace game
