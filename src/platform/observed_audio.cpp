/*
 * Each call goes to the wrapped backend first and is told to the observer afterwards, since
 * creating and playing yield the id and handle to report. createSound() fills names_, from which
 * opOf() later recovers the id and asset, and play() fills latest_, which decides whether a stop
 * or volume change is told.
 */
#include "platform/observed_audio.h"

namespace platform {

SoundOp ObservedAudio::opOf(SoundOp::Kind kind, Channel channel, SoundId sound,
                            Handle handle) const {
  SoundOp op{kind, channel, "", "", 0, handle, 1};
  if (const auto it = names_.find(sound); it != names_.end()) {
    op.id = it->second.id;
    op.asset = it->second.asset;
  }
  return op;
}

SoundId ObservedAudio::createSound(std::string_view id, std::string_view asset) {
  const SoundId sound = audio_.createSound(id, asset);
  names_[sound] = {std::string(id), std::string(asset)};
  observer_(opOf(SoundOp::Kind::Create, Channel::None, sound, {}));
  return sound;
}

Handle ObservedAudio::play(SoundId sound, double fromMs, int plays, Channel channel) {
  const Handle handle = audio_.play(sound, fromMs, plays, channel);
  // Replaces the channel's earlier entry: if handle 5 is followed by 6 on Music, stopping 5 still
  // reaches the backend but is no longer told.
  latest_[channel] = {handle, sound};
  SoundOp op = opOf(SoundOp::Kind::Play, channel, sound, handle);
  op.plays = plays;
  observer_(op);
  return handle;
}

// Only what the game asks of its channels' latest playbacks is told; other handles are passed on.
void ObservedAudio::stop(Handle handle) {
  audio_.stop(handle);
  for (auto it = latest_.begin(); it != latest_.end(); ++it)
    if (it->second.handle == handle && handle) {
      // Told while the entry still exists, as its channel and sound are read from it. The return
      // after the erase keeps the loop from advancing an invalid iterator.
      observer_(opOf(SoundOp::Kind::Stop, it->first, it->second.sound, handle));
      latest_.erase(it);
      return;
    }
}

void ObservedAudio::setVolume(Handle handle, double gain) {
  audio_.setVolume(handle, gain);
  for (const auto& [channel, p] : latest_)
    if (p.handle == handle && handle) {
      SoundOp op = opOf(SoundOp::Kind::Volume, channel, p.sound, handle);
      op.volume = gain;
      observer_(op);
      return;
    }
}

}  // namespace platform
