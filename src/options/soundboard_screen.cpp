// The soundboard: a page of voice clips per person, arrows that wrap around, and a spam switch
// that lets clips overlap. It is silent on entry while music is on, and ignores the voice and
// sound-effect settings: the player asked for these clips.

#include <string>
#include <utility>

#include "shell/game_state.h"

namespace game {

using stage::EventType;
using stage::handler;

namespace {

template <std::size_t... I>
void armVoiceButtons(GameState& game, std::index_sequence<I...>) {
  auto arm = [&game](int n, stage::Handler h) {
    if (stage::Clip* bt = game.clip("voicebt" + std::to_string(n))) bt->on(EventType::Release, h);
  };
  (arm(int(I) + 1, handler<&GameState::voicebtx<Int(I) + 1>>(&game)), ...);
}

}  // namespace

void GameState::enterSoundboard() {
  gachapart = 1;
  if (stage::Clip* fade = clip("fadex")) fade->gotoAndPlay(3);
  if (musicplay == 2 && mutemusic == 1) stopMusic();
  hideBanner();
  playvoice = 0;
  voiceperson = 1;
  spamon = 1;
  if (stage::Clip* bt = clip("rightbt"))
    bt->on(EventType::Release, handler<&GameState::rightbtx>(this));
  if (stage::Clip* bt = clip("leftbt"))
    bt->on(EventType::Release, handler<&GameState::leftbtx>(this));
  if (stage::Clip* bt = clip("spambt"))
    bt->on(EventType::Release, handler<&GameState::spambtx>(this));
  showSpam();
  if (stage::Clip* bt = clip("exitbt"))
    bt->on(EventType::Release, handler<&GameState::exitbtx>(this));
  updatevoice();
  armVoiceButtons(*this, std::make_index_sequence<kSoundboardButtons>{});
}

std::string_view GameState::soundboardClip(Int person, Int button) const {
  if (person < 1 || std::size_t(person) > content_.soundboard.size() || button < 1 ||
      button > kSoundboardButtons)
    return {};
  return content_.soundboard[std::size_t(person - 1)][std::size_t(button - 1)];
}

void GameState::updatevoice() {
  if (stage::Clip* page = clip("voicepage"))
    page->gotoAndStop(kVoicePages[std::size_t(voiceperson - 1)]);
}

// Turning the page leaves a sounding clip alone.
void GameState::rightbtx() {
  voiceperson = voiceperson == kVoicePersons ? 1 : voiceperson + 1;
  updatevoice();
}

void GameState::leftbtx() {
  voiceperson = voiceperson == 1 ? kVoicePersons : voiceperson - 1;
  updatevoice();
}

void GameState::spambtx() {
  spamon = spamon == 1 ? 2 : 1;
  showSpam();
}

void GameState::showSpam() {
  const bool on = spamon == 2;
  if (stage::Clip* field = clip("spamx")) field->setText(on ? "Spam: ON" : "Spam: OFF");
  if (stage::Clip* lamp = clip("spamxx")) lamp->gotoAndStop(on ? 2 : 1);
}

// With spam off a press cuts whatever the voice channel holds, even when the button is empty.
// With spam on the channel keeps only the latest clip, so earlier ones play to their end.
void GameState::voicego() {
  if (spamon == 1) stopVoice();
  const std::string_view id = soundboardClip(voiceperson, playvoice);
  if (!id.empty()) myChannel3 = sv_.audio.play(soundOf(id), 0, 1, platform::Channel::Voice);
  sv_.audio.setVolume(myChannel3, myTransform2);
}

// The clip buttons play without a click; only the way out clicks.
void GameState::exitbtx() {
  playClick();
  requestScreen("home");
}

}  // namespace game
