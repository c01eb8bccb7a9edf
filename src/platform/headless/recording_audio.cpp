/*
 * Playback is simulated by bookkeeping. createSound() hands out indices into sounds_, play() turns
 * an index into a numbered handle with an entry in sounding_, and stop() and setVolume() look that
 * entry up by its handle. What they do is reported through emit().
 */
#include "platform/headless/recording_audio.h"

#include <algorithm>

namespace platform {

const char* channelName(Channel channel) {
  switch (channel) {
    case Channel::Music: return "music";
    case Channel::Effect: return "sfx";
    case Channel::Voice: return "voice";
    case Channel::None: break;
  }
  return nullptr;
}

const char* soundOpName(SoundOp::Kind kind) {
  switch (kind) {
    case SoundOp::Kind::Create: return "create";
    case SoundOp::Kind::Play: return "play";
    case SoundOp::Kind::Stop: return "stop";
    case SoundOp::Kind::Volume: return "volume";
  }
  return "";
}

SoundId RecordingAudio::createSound(std::string_view id, std::string_view asset) {
  sounds_.push_back({std::string(id), std::string(asset)});
  emit({SoundOp::Kind::Create, Channel::None, std::string(id), std::string(asset), 0, {}, 1});
  return SoundId(sounds_.size() - 1);
}

Handle RecordingAudio::play(SoundId sound, double, int plays, Channel channel) {
  // Counting starts at 1, so no handle equals the empty one, whose value is 0. An unknown sound
  // uses up a number too, but gets no entry, so stopping it later finds nothing.
  const Handle h{++lastHandle_};
  const bool known = sound >= 0 && sound < SoundId(sounds_.size());
  if (known) {
    std::size_t onChannel = 0;
    for (const Playback& p : sounding_) onChannel += p.channel == channel;
    // New entries go to the back, so the first match is the oldest on this channel: with 32
    // sounding, the 33rd start ends the 1st. Other channels keep theirs, and no Stop is emitted
    // for the one that ends.
    if (onChannel >= kSoundingPerChannel) {
      sounding_.erase(std::find_if(sounding_.begin(), sounding_.end(),
                                   [channel](const Playback& p) { return p.channel == channel; }));
    }
    sounding_.push_back({h, sound, channel});
  }
  emit({SoundOp::Kind::Play, channel, known ? sounds_[sound].id : "", known ? sounds_[sound].asset : "",
        plays, h, 1});
  return h;
}

// Only a live playback is stopped or changed; a stale or empty handle leaves no trace.
void RecordingAudio::stop(Handle h) {
  const Playback* p = find(h);
  if (!p) return;
  // Copied out before the erase, because p points into sounding_ and the entry it names is gone
  // afterwards.
  const SoundOp op{SoundOp::Kind::Stop, p->channel, sounds_[p->sound].id, sounds_[p->sound].asset, 0, h, 1};
  sounding_.erase(sounding_.begin() + (p - sounding_.data()));
  emit(op);
}

void RecordingAudio::setVolume(Handle h, double gain) {
  const Playback* p = find(h);
  if (!p) return;
  emit({SoundOp::Kind::Volume, p->channel, sounds_[p->sound].id, sounds_[p->sound].asset, 0, h, gain});
}

const RecordingAudio::Playback* RecordingAudio::find(Handle h) const {
  for (const Playback& p : sounding_)
    if (p.handle.value == h.value) return &p;
  return nullptr;
}

bool RecordingAudio::isPlaying(Handle h) const {
  return h.value > 0 && find(h) != nullptr;
}

void RecordingAudio::emit(SoundOp op) {
  if (observer_) observer_(op);
  // The move comes last, since the observer reads the same op.
  if (keepOps_) ops_.push_back(std::move(op));
}

}  // namespace platform
