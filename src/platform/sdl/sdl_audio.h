#pragma once
// Sound playback on SDL_mixer. Every sound is decoded whole into memory, in the background once
// loading starts (or, where its file comes after the start, once the file is there), and is played
// as a chunk on a mixer channel, the music too, so every playback has the same kind of handle.

#include <SDL_mixer.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/sdl/file_arrivals.h"
#include "platform/sdl/job_pool.h"
#include "platform/sdl/vorbis_decoder.h"

namespace sdl {

namespace detail {

// Multiplies 16-bit samples by `gain`, saturating at the sample range so that loud clips clip
// instead of wrapping around.
void scaleSamples(std::int16_t* samples, std::size_t count, float gain);

}  // namespace detail

class SdlAudio final : public platform::Audio {
 public:
  // The mixer format: sounds are converted to it when they are decoded.
  static constexpr int kFrequency = 44100;
  static constexpr int kOutputChannels = 1;
  static constexpr int kMinMixerChannels = 32;

  // Starts SDL's audio; null with `error` set when there is none. The device itself is opened by
  // the first loadSome, finishLoading or play; when it cannot be, that says so once in the log and
  // every sound stays silent. With `arrivals`, a sound file may come after the start: the sound
  // decodes once it is there and stays silent until then.
  static std::unique_ptr<SdlAudio> open(std::string soundsDir, platform::Log& log,
                                        std::string& error, FileArrivals* arrivals = nullptr);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  platform::SoundId createSound(std::string_view id, std::string_view asset) override;
  platform::Handle play(platform::SoundId sound, double fromMs, int plays,
                        platform::Channel channel) override;
  void stop(platform::Handle handle) override;
  void setVolume(platform::Handle handle, double gain) override;

  // Sounds decode on worker threads from the first loadSome on (or once their file arrives); this
  // waits for the ones still decoding (starting them if need be) and reports those that failed. The
  // first play of a sound waits the same way; a sound whose file has not arrived is not waited for.
  void finishLoading();
  // Takes in the files that have arrived and decodes for about `budgetMs` where there are no
  // threads to do it, else starts the threads; true once every sound is decoded (then
  // finishLoading costs nothing).
  bool loadSome(double budgetMs);

  // What a handle's playback is doing now: false and 1 once it has ended or was replaced.
  bool playing(platform::Handle handle) const;
  double gain(platform::Handle handle) const;

  std::size_t decodedBytes();  // memory held by the decoded sounds, once they are all decoded

 private:
  struct Sound {
    std::string id;
    std::string path;
    std::vector<std::int16_t> pcm;  // mixer format; empty for a sound that stays silent
    std::string error;              // why decoding failed
    Mix_Chunk chunk{};
    bool awaited = false;  // its file has not arrived yet
    bool decoded = false;  // pcm or error is final
    bool ready = false;    // decoded and reported
  };
  struct MixerChannel {
    std::uint64_t generation = 0;  // counts the starts on this channel
    std::uint64_t startOrder = 0;  // when the current playback started, for choosing one to cut
    platform::Channel kind = platform::Channel::None;
    std::atomic<float> gain{1.0f};  // read by the mixer thread
    Mix_Chunk window{};             // the part of a sound played by a start after its beginning
  };

  SdlAudio(std::string soundsDir, platform::Log& log, FileArrivals* arrivals);
  bool openDevice();  // true once open
  void decode(Sound& sound);
  void takeArrivals();  // starts decoding the awaited sounds whose files are there
  void adopt(Sound& sound);  // a decoded sound becomes playable, or its fault is reported
  void adoptDecoded();       // once the decoders are idle
  void readyNow(Sound& sound);
  int freeChannel();
  MixerChannel* live(platform::Handle handle) const;  // null for a stale or channel-less handle
  platform::Handle endedHandle();

  static void applyGain(int channel, void* stream, int length, void* state);

  static inline std::atomic<bool> opened_{false};

  std::string soundsDir_;
  platform::Log& log_;
  FileArrivals* arrivals_;
  std::size_t awaited_ = 0;
  std::vector<std::unique_ptr<Sound>> sounds_;
  std::vector<std::unique_ptr<MixerChannel>> channels_;
  std::uint64_t starts_ = 0;
  std::uint64_t endedHandles_ = 0;
  std::unique_ptr<detail::VorbisSetups> setups_;
  detail::JobPool decoders_;  // after setups_ and sounds_: its destruction waits for the decoders using them
  bool decoding_ = false;
  enum class Device { NotYet, Open, Failed } device_ = Device::NotYet;
};

}  // namespace sdl
