// The five-step summon sequence on the home screen: idle, draw, reveal, revealed, dismiss.

#include <string>

#include "shell/game_state.h"

namespace game {

namespace {

// This and the two helpers below skip a null clip, so one missing part does not stop the rest of a
// step.
void show(stage::Clip* clip, bool visible) {
  if (clip) clip->setVisible(visible);
}

void stopAt(stage::Clip* clip, int frame) {
  if (clip) clip->gotoAndStop(frame);
}

void setText(stage::Clip* field, std::string text) {
  if (field) field->setText(std::move(text));
}

}  // namespace

// While a draw runs the summon button ignores presses, without even a click.
void GameState::gachabtx() {
  if (gachapart == 1) {
    playClick();
    gachapart = 2;
    gacha();
  } else if (gachapart == 4) {
    playClick();
    gachapart = 5;
    gacha();
  }
}

void GameState::closePanels() {
  stopAt(clip("statsshow"), 1);
  stopAt(clip("ratesshow"), 1);
}

void GameState::showSummonControls(bool ready) {
  show(clip("pullsbt"), ready);
  show(clip("ratesbt"), ready);
  stopAt(clip("gachabt"), ready ? 1 : 2);
  show(clip("bgx.arrows"), ready);
}

// Callers set gachapart first: this switches on it and does not advance it.
void GameState::gacha() {
  switch (gachapart) {
    case 2: {
      // A rarity 6 reveal leaves playdub at 2. The menu track returns at the next draw, and
      // playdub is cleared even when no track is restarted.
      if (playdub == 2) {
        if (musicplay == 2 && mutemusic == 1) restartMusic("menux");
        playdub = 1;
      }
      drawSummon();
      closePanels();
      showSummonControls(false);
      if (stage::Clip* egg = clip("eggdrop")) egg->gotoAndPlay(2);
      // Looked up after the jump, since a child exists only on its own span of the parent's
      // frames.
      stopAt(clip("eggdrop.egg"), int(gachararity));
      break;
    }
    case 3: {
      const int rarity = int(gachararity);
      stopAt(clip("bgx"), rarity);
      // Repeated from step 2 once bgx has jumped, so that bgx.arrows is looked up and hidden on
      // the new frame.
      showSummonControls(false);
      if (stage::Clip* reveal = clip("revealx")) reveal->gotoAndPlay(2);
      stopAt(clip("revealx.char"), int(gachaget));
      stopAt(clip("revealx.charname"), rarity);
      setText(clip("revealx.charname.namex"), gachaname);
      setText(clip("revealx.charname.namexx"), gachaname);
      // The count already includes this draw: below the cap, a character held twice before shows
      // Level 3.
      setText(clip("revealx.lb.lb"), "Level " + std::to_string(gachalevel));
      stopAt(clip("revealx.rarity"), rarity);
      stopAt(clip("revealx.rarityx"), rarity);
      stopAt(clip("quibblo"), rarity);
      stopAt(clip("bgxx"), rarity);
      if (mutevoices == 1) rndvoiceplay();
      if (gachararity == 6) {
        playdub = 2;
        musicplay = 2;
        if (mutemusic == 1) restartMusic("dubstepx");
      }
      break;
    }
    case 4:
      savex();
      showSummonControls(true);
      countDownToInterstitial();
      break;
    case 5:
      closePanels();
      showSummonControls(false);
      // Dismissing leads into another draw: RevealClip::frame22() sets gachapart to 2 and calls
      // gacha(), so the steps run 5, 2, 3, 4 without passing 1.
      if (stage::Clip* reveal = clip("revealx")) reveal->gotoAndPlay("end");
      break;
    default:
      break;
  }
}

void GameState::pullsbtx() {
  playClick();
  stopAt(clip("statsshow"), 2);
}

void GameState::ratesbtx() {
  playClick();
  stopAt(clip("ratesshow"), 2);
}

}  // namespace game
