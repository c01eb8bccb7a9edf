// The options screen: the three sound switches, credits, the data reset, the exit, and the way to
// the soundboard once every content character is owned.

#include "data/rarity_ranges.h"
#include "shell/game_state.h"

namespace game {

using stage::EventType;
using stage::handler;

namespace {

// Every content character, the first ids of each rarity's range, at least once.
bool ownsEveryContentCharacter(const OneBased<Int, kSlots>& counts) {
  for (const RarityRange& range : kRarityRanges)
    for (int id = range.first; id < range.first + range.poolSize; ++id)
      if (counts[id] <= 0) return false;
  return true;
}

}  // namespace

void GameState::enterOptions() {
  gachapart = 1;
  if (stage::Clip* fade = clip("fadex")) fade->gotoAndPlay(3);
  playdub = 1;
  hideBanner();
  armCheat();
  stage::Clip* soundboard = clip("soundboardbt");
  unlocksound = ownsEveryContentCharacter(c) ? 2 : 1;
  if (soundboard) soundboard->setVisible(unlocksound == 2);
  if (stage::Clip* bt = clip("creditsbt"))
    bt->on(EventType::Release, handler<&GameState::creditsbtx>(this));
  if (soundboard) soundboard->on(EventType::Release, handler<&GameState::soundboardbtx>(this));
  musicOnEntry(true);
  showSwitch("bgmtxt", "opt1", mutemusic);
  showSwitch("sfxtxt", "opt2", mutesfx);
  showSwitch("voicetxt", "opt3", mutevoices);
  if (stage::Clip* spare = clip("opt4")) spare->gotoAndStop(1);
  if (stage::Clip* bt = clip("bgmbt"))
    bt->on(EventType::Release, handler<&GameState::bgmbtx>(this));
  if (stage::Clip* bt = clip("sfxbt"))
    bt->on(EventType::Release, handler<&GameState::sfxbtx>(this));
  if (stage::Clip* bt = clip("voicesbt"))
    bt->on(EventType::Release, handler<&GameState::voicesbtx>(this));
  if (stage::Clip* bt = clip("resetbt"))
    bt->on(EventType::Release, handler<&GameState::resetbtz>(this));
  if (stage::Clip* bt = clip("exitbt"))
    bt->on(EventType::Release, handler<&GameState::exitbtz>(this));
}

// A setting is 1 when on, 2 when off; its text and its indicator say which.
void GameState::showSwitch(std::string_view textField, std::string_view indicator, Int setting) {
  const bool on = setting == 1;
  if (stage::Clip* field = clip(textField)) field->setText(on ? "ON" : "OFF");
  if (stage::Clip* lamp = clip(indicator)) lamp->gotoAndStop(on ? 2 : 1);
}

// Turning music on always brings the menu track from its beginning, whatever was current before.
void GameState::bgmbtx() {
  playClick();
  if (mutemusic == 2) {
    restartMusic("menux");
    mutemusic = 1;
  } else {
    stopMusic();
    mutemusic = 2;
  }
  showSwitch("bgmtxt", "opt1", mutemusic);
}

// No click first: turning effects on is answered by the click the new setting allows, turning
// them off is silent.
void GameState::sfxbtx() {
  if (mutesfx == 2) {
    playEffect("clicksfx");
    mutesfx = 1;
  } else {
    mutesfx = 2;
  }
  showSwitch("sfxtxt", "opt2", mutesfx);
}

// A voice line already sounding plays to its end; the setting decides whether the next reveal
// speaks.
void GameState::voicesbtx() {
  playClick();
  mutevoices = mutevoices == 2 ? 1 : 2;
  showSwitch("voicetxt", "opt3", mutevoices);
}

void GameState::creditsbtx() {
  playClick();
  if (stage::Clip* panel = clip("creditsx")) panel->gotoAndStop(2);
}

void GameState::resetbtz() {
  playClick();
  if (stage::Clip* dialog = clip("resetdata")) dialog->gotoAndStop(2);
}

void GameState::exitbtz() {
  playClick();
  if (stage::Clip* dialog = clip("resetdata")) dialog->gotoAndStop(3);
}

// The record is only marked: the load screen then starts a new account with every setting on,
// and the next save replaces what is stored.
void GameState::yesbtz() {
  playClick();
  musicplay = 1;
  markRecordReset();
  requestScreen("loaddata");
}

// Leaves at once, silent, without saving: the settings stay as the last save left them.
void GameState::yesbtzz() {
  sv_.device.exit(0);
}

// A hidden button takes no taps; the unlock is checked again all the same.
void GameState::soundboardbtx() {
  if (unlocksound != 2) return;
  playClick();
  musicplay = 2;
  requestScreen("soundboard");
}

}  // namespace game
