#pragma once
// Sound playback as the game asks for it: sounds are created once at start, every start gives a
// handle that names that one playback.

#include <cstdint>
#include <string_view>

namespace platform {

// Which game channel a playback belongs to. The mixer never cuts music to make room.
enum class Channel { None, Music, Effect, Voice };

using SoundId = int;  // index of a created sound; kInvalidSound when it could not be created
inline constexpr SoundId kInvalidSound = -1;

// Names one playback. Stopping or changing a handle whose playback has ended, or that never had one,
// does nothing and never touches a later playback.
struct Handle {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(const Handle&, const Handle&) = default;
};

class Audio {
 public:
  virtual ~Audio() = default;
  // `id` is the game's name for the sound, `asset` the file it is made from (sounds/<asset>.ogg).
  virtual SoundId createSound(std::string_view id, std::string_view asset) = 0;
  // Starts `plays` playbacks in a row from `fromMs`. Always returns a handle, even for a silent sound.
  virtual Handle play(SoundId sound, double fromMs, int plays, Channel channel) = 0;
  virtual void stop(Handle handle) = 0;
  virtual void setVolume(Handle handle, double gain) = 0;  // gain may exceed 1
};

}  // namespace platform
