#pragma once
// Audio without a device: every operation goes to an observer (the trace) if one watches, and is
// kept for tests unless the run says otherwise. Only what is sounding is remembered, so a long run
// stays the same size.

#include <cstddef>
#include <cstdint>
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
  // Headless playbacks have no length and never end by themselves. Like a mixer with a fixed
  // number of voices, a channel keeps this many sounding; one more ends the oldest on it.
  static constexpr std::size_t kSoundingPerChannel = 32;

  explicit RecordingAudio(bool keepOps = true) : keepOps_(keepOps) {}
  SoundId createSound(std::string_view id, std::string_view asset) override;
  Handle play(SoundId sound, double fromMs, int plays, Channel channel) override;
  void stop(Handle handle) override;
  void setVolume(Handle handle, double gain) override;

  void setObserver(std::function<void(const SoundOp&)> observer) { observer_ = std::move(observer); }
  const std::vector<SoundOp>& ops() const { return ops_; }
  void clear() { ops_.clear(); }
  // A stopped handle, or one whose playback a later one on its channel ended, is no longer playing.
  bool isPlaying(Handle handle) const;
  std::size_t soundingCount() const { return sounding_.size(); }

 private:
  struct Sound {
    std::string id, asset;
  };
  struct Playback {
    Handle handle;
    SoundId sound;
    Channel channel;
  };
  void emit(SoundOp op);
  const Playback* find(Handle handle) const;

  bool keepOps_;
  std::vector<Sound> sounds_;
  std::vector<Playback> sounding_;  // oldest first
  std::uint64_t lastHandle_ = 0;
  std::vector<SoundOp> ops_;
  std::function<void(const SoundOp&)> observer_;
};

}  // namespace platform
