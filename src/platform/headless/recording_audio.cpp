#include "platform/headless/recording_audio.h"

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
  playbacks_.push_back({sound, channel, true});
  const Handle h{playbacks_.size()};
  const bool known = sound >= 0 && sound < SoundId(sounds_.size());
  emit({SoundOp::Kind::Play, channel, known ? sounds_[sound].id : "", known ? sounds_[sound].asset : "",
        plays, h, 1});
  return h;
}

// Only a live playback is stopped or changed; a stale or empty handle leaves no trace.
void RecordingAudio::stop(Handle h) {
  if (!isPlaying(h)) return;
  Playback& p = playbacks_[h.value - 1];
  p.playing = false;
  emit({SoundOp::Kind::Stop, p.channel, sounds_[p.sound].id, sounds_[p.sound].asset, 0, h, 1});
}

void RecordingAudio::setVolume(Handle h, double gain) {
  if (!isPlaying(h)) return;
  const Playback& p = playbacks_[h.value - 1];
  emit({SoundOp::Kind::Volume, p.channel, sounds_[p.sound].id, sounds_[p.sound].asset, 0, h, gain});
}

bool RecordingAudio::isPlaying(Handle h) const {
  return h.value > 0 && h.value <= playbacks_.size() && playbacks_[h.value - 1].playing &&
         playbacks_[h.value - 1].sound >= 0;
}

void RecordingAudio::emit(SoundOp op) {
  if (observer_) observer_(op);
  ops_.push_back(std::move(op));
}

}  // namespace platform
