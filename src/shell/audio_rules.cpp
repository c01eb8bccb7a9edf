// Sound playback on the three channels and the music rules applied on entries and focus return.
// A channel field keeps only the latest playback, so a stop reaches only that one.

#include "shell/game_state.h"

namespace game {

using platform::Channel;

void GameState::createSounds() {
  myChannel = myChannel2 = myChannel3 = {};
  myTransform = 0.5;
  myTransform2 = 2;
  for (const SoundEntry& s : content_.sounds) sounds[s.id] = sv_.audio.createSound(s.id, s.asset);
}

platform::SoundId GameState::soundOf(std::string_view id) const {
  auto it = sounds.find(std::string(id));
  return it == sounds.end() ? platform::kInvalidSound : it->second;
}

void GameState::playClick() {
  if (mutesfx == 1) myChannel2 = sv_.audio.play(soundOf("clicksfx"), 0, 1, Channel::Effect);
}

void GameState::restartMusic(std::string_view track) {
  sv_.audio.stop(myChannel);
  myChannel = sv_.audio.play(soundOf(track), 0, 999, Channel::Music);
  sv_.audio.setVolume(myChannel, myTransform);
}

void GameState::stopMusic() { sv_.audio.stop(myChannel); }

void GameState::stopVoice() { sv_.audio.stop(myChannel3); }

void GameState::stopAll() {
  sv_.audio.stop(myChannel);
  sv_.audio.stop(myChannel2);
  sv_.audio.stop(myChannel3);
}

void GameState::playEffect(std::string_view id) {
  myChannel2 = sv_.audio.play(soundOf(id), 0, 1, Channel::Effect);
}

void GameState::playVoice(std::string_view id) {
  myChannel3 = sv_.audio.play(soundOf(id), 0, 1, Channel::Voice);
  sv_.audio.setVolume(myChannel3, myTransform2);
}

// Entering home, collection or options after a request for music restarts the menu track.
void GameState::musicOnEntry(bool setsMusicplayBack) {
  if (musicplay == 2 && mutemusic == 1) {
    restartMusic("menux");
    if (setsMusicplayBack) musicplay = 1;
  }
}

// On return from the background the current track starts again, from home on.
void GameState::musicOnFocusReturn() {
  if (mapx >= 3 && mutemusic == 1) {
    restartMusic(playdub == 2 ? "dubstepx" : "menux");
    musicplay = 2;
  }
}

}  // namespace game
