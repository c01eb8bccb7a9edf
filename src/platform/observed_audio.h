#pragma once
// Any audio backend, with every call the game makes told to an observer (the trace) on the way
// through, so that a run with a real sound device leaves the same kind of trace as a headless one.

#include <functional>
#include <string>
#include <unordered_map>

#include "platform/audio.h"
#include "platform/headless/recording_audio.h"

namespace platform {

class ObservedAudio final : public Audio {
 public:
  ObservedAudio(Audio& audio, std::function<void(const SoundOp&)> observer)
      : audio_(audio), observer_(std::move(observer)) {}

  SoundId createSound(std::string_view id, std::string_view asset) override;
  Handle play(SoundId sound, double fromMs, int plays, Channel channel) override;
  void stop(Handle handle) override;
  void setVolume(Handle handle, double gain) override;

 private:
  struct Names {
    std::string id, asset;
  };
  struct Playback {
    Handle handle;
    SoundId sound = kInvalidSound;
  };
  SoundOp opOf(SoundOp::Kind kind, Channel channel, SoundId sound, Handle handle) const;

  Audio& audio_;
  std::function<void(const SoundOp&)> observer_;
  std::unordered_map<SoundId, Names> names_;
  // The latest playback of each channel: what the game stops and turns up or down.
  std::unordered_map<Channel, Playback> latest_;
};

}  // namespace platform
