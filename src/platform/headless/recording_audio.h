#pragma once
// Audio without a device: every operation is recorded, and an observer (the trace) may watch.

#include <functional>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace platform {

struct SoundOp {
  enum class Kind { Create, Play, Stop, Volume };
  Kind kind;
  Channel channel = Channel::None;
  std::string id;
  std::string asset;
  int plays = 0;
  Handle handle;
  double volume = 1;
};

const char* channelName(Channel channel);  // "music", "sfx", "voice" or nullptr
const char* soundOpName(SoundOp::Kind kind);

class RecordingAudio final : public Audio {
 public:
  SoundId createSound(std::string_view id, std::string_view asset) override;
  Handle play(SoundId sound, double fromMs, int plays, Channel channel) override;
  void stop(Handle handle) override;
  void setVolume(Handle handle, double gain) override;

  void setObserver(std::function<void(const SoundOp&)> observer) { observer_ = std::move(observer); }
  const std::vector<SoundOp>& ops() const { return ops_; }
  void clear() { ops_.clear(); }
  // Headless playbacks never end by themselves; a stopped handle is no longer playing.
  bool isPlaying(Handle handle) const;

 private:
  struct Sound {
    std::string id, asset;
  };
  struct Playback {
    SoundId sound;
    Channel channel;
    bool playing;
  };
  void emit(SoundOp op);

  std::vector<Sound> sounds_;
  std::vector<Playback> playbacks_;  // handle value - 1
  std::vector<SoundOp> ops_;
  std::function<void(const SoundOp&)> observer_;
};

}  // namespace platform
