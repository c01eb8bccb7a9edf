#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace sdl {

namespace detail {

void scaleSamples(std::int16_t* samples, std::size_t count, float gain) {
  constexpr float kLow = std::numeric_limits<std::int16_t>::min();
  constexpr float kHigh = std::numeric_limits<std::int16_t>::max();
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = static_cast<std::int16_t>(std::clamp(samples[i] * gain, kLow, kHigh));
  }
}

}  // namespace detail

namespace {

using platform::Channel;
using platform::Handle;

// A handle is the generation of its start on a mixer channel and that channel's number plus one;
// handles of playbacks that never reached a channel carry channel 0.
constexpr int kChannelBits = 16;
constexpr std::uint64_t kChannelMask = (std::uint64_t{1} << kChannelBits) - 1;
constexpr int kFrameBytes = SdlAudio::kOutputChannels * sizeof(std::int16_t);

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open(std::string soundsDir, platform::Log& log,
                                         std::string& error, FileArrivals* arrivals) {
  // SDL_mixer has one set of channels per process.
  if (opened_.exchange(true)) {
    error = "the audio device is already open";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio: ") + SDL_GetError();
    opened_ = false;
    return nullptr;
  }
  return std::unique_ptr<SdlAudio>(new SdlAudio(std::move(soundsDir), log, arrivals));
}

SdlAudio::SdlAudio(std::string soundsDir, platform::Log& log, FileArrivals* arrivals)
    : soundsDir_(std::move(soundsDir)),
      log_(log),
      arrivals_(arrivals),
      setups_(std::make_unique<detail::VorbisSetups>()) {}

// The decoders need no mixer: sounds not begun yet are dropped when decoders_ goes.
SdlAudio::~SdlAudio() {
  if (device_ == Device::Open) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  opened_ = false;
}

// The device is opened once the sounds are wanted, after the first frame: its thread wakes every
// buffer, and a program that ends at once would wait for it to close.
bool SdlAudio::openDevice() {
  if (device_ != Device::NotYet) return device_ == Device::Open;
  // No format changes allowed: the device converts, so the sounds are decoded once for this format.
  if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, kOutputChannels, 1024, nullptr, 0) != 0) {
    log_.warn(std::string("no sound: no audio device could be opened: ") + Mix_GetError());
    device_ = Device::Failed;
    return false;
  }
  device_ = Device::Open;
  Mix_AllocateChannels(kMinMixerChannels);
  for (int i = 0; i < kMinMixerChannels; ++i) channels_.push_back(std::make_unique<MixerChannel>());
  return true;
}

platform::SoundId SdlAudio::createSound(std::string_view id, std::string_view asset) {
  auto sound = std::make_unique<Sound>();
  sound->id = id;
  sound->path = soundsDir_ + "/" + std::string(asset) + ".ogg";
  if (arrivals_) {
    sound->awaited = true;
    ++awaited_;
  } else {
    decode(*sound);
  }
  decoding_ = true;
  sounds_.push_back(std::move(sound));
  return static_cast<platform::SoundId>(sounds_.size() - 1);
}

namespace {

void decodeSound(const std::string& path, detail::VorbisSetups& setups,
                 std::vector<std::int16_t>& pcm, std::string& error) {
  decodeVorbisFile(path, setups, SdlAudio::kOutputChannels, SdlAudio::kFrequency, pcm, error);
  if (!error.empty()) error = "cannot decode " + path + ": " + error;
}

}  // namespace

// The job does nothing for a sound that a play has decoded already.
void SdlAudio::decode(Sound& sound) {
  Sound* decoding = &sound;
  detail::VorbisSetups* setups = setups_.get();
  decoders_.submit([decoding, setups] {
    if (decoding->decoded) return;
    decodeSound(decoding->path, *setups, decoding->pcm, decoding->error);
    decoding->decoded = true;
  });
}

void SdlAudio::takeArrivals() {
  if (awaited_ == 0) return;
  for (const std::unique_ptr<Sound>& sound : sounds_) {
    if (!sound->awaited) continue;
    std::string why;
    const FileArrivals::State state = arrivals_->state(sound->path, why);
    if (state == FileArrivals::State::Coming) continue;
    sound->awaited = false;
    --awaited_;
    if (state == FileArrivals::State::Here) {
      decode(*sound);
    } else {
      sound->error = "cannot fetch " + sound->path + ": " + why;
      sound->decoded = true;
    }
  }
}

bool SdlAudio::loadSome(double budgetMs) {
  openDevice();
  takeArrivals();
  if (!decoders_.runSome(budgetMs)) return false;
  adoptDecoded();
  return awaited_ == 0;
}

void SdlAudio::finishLoading() {
  openDevice();
  if (!decoding_) return;
  takeArrivals();
  decoders_.wait();
  adoptDecoded();
}

void SdlAudio::adopt(Sound& sound) {
  sound.ready = true;
  if (!sound.error.empty()) {
    log_.warn("sound " + sound.id + " stays silent: " + sound.error);
    return;
  }
  sound.chunk.allocated = 0;
  sound.chunk.abuf = reinterpret_cast<Uint8*>(sound.pcm.data());
  sound.chunk.alen = static_cast<Uint32>(sound.pcm.size() * sizeof(std::int16_t));
  sound.chunk.volume = MIX_MAX_VOLUME;
}

void SdlAudio::adoptDecoded() {
  for (const std::unique_ptr<Sound>& sound : sounds_) {
    if (!sound->ready && sound->decoded) adopt(*sound);
  }
  if (awaited_ > 0) return;
  decoding_ = false;
  setups_->clear();  // the codebooks are only needed while decoding
}

// A sound played before it is ready. With threads the decoders are waited for; without, only this
// sound is decoded now, since everything queued could take long. One whose file has not arrived
// stays silent.
void SdlAudio::readyNow(Sound& sound) {
  if (platform::kThreads) {
    finishLoading();
    return;
  }
  takeArrivals();
  if (sound.awaited) return;
  if (!sound.decoded) {
    decodeSound(sound.path, *setups_, sound.pcm, sound.error);
    sound.decoded = true;
  }
  adopt(sound);
}

int SdlAudio::freeChannel() {
  for (std::size_t i = 0; i < channels_.size(); ++i) {
    if (Mix_Playing(static_cast<int>(i)) == 0) return static_cast<int>(i);
  }
  // Music is never cut while the handles still have room for more channels.
  const bool canGrow = channels_.size() + kMinMixerChannels < kChannelMask;
  int oldest = -1;
  for (std::size_t i = 0; i < channels_.size(); ++i) {
    const MixerChannel& candidate = *channels_[i];
    if (candidate.kind == Channel::Music && canGrow) continue;
    if (oldest < 0 || candidate.startOrder < channels_[oldest]->startOrder) {
      oldest = static_cast<int>(i);
    }
  }
  if (oldest >= 0) return oldest;
  // Every channel carries music: make room rather than cut it.
  const int first = static_cast<int>(channels_.size());
  Mix_AllocateChannels(first + kMinMixerChannels);
  for (int i = 0; i < kMinMixerChannels; ++i) {
    channels_.push_back(std::make_unique<MixerChannel>());
  }
  return first;
}

Handle SdlAudio::endedHandle() {
  return Handle{++endedHandles_ << kChannelBits};
}

Handle SdlAudio::play(platform::SoundId sound, double fromMs, int plays, Channel channel) {
  if (sound < 0 || static_cast<std::size_t>(sound) >= sounds_.size()) {
    log_.warn("play: there is no sound number " + std::to_string(sound));
    return endedHandle();
  }
  if (!sounds_[sound]->ready) readyNow(*sounds_[sound]);
  if (!openDevice()) return endedHandle();
  const Mix_Chunk& whole = sounds_[sound]->chunk;
  const double frame = std::isfinite(fromMs) ? std::max(0.0, fromMs) * kFrequency / 1000.0 : 0.0;
  const std::uint64_t skip = static_cast<std::uint64_t>(frame) * kFrameBytes;
  if (plays < 1 || whole.alen == 0 || skip >= whole.alen) return endedHandle();

  const int index = freeChannel();
  MixerChannel& mixer = *channels_[index];
  // Halting first ends the channel's previous playback together with its gain effect, so the
  // window chunk and the gain can be rewritten while the mixer does not read them.
  Mix_HaltChannel(index);
  Mix_UnregisterAllEffects(index);
  mixer.gain.store(1.0f, std::memory_order_relaxed);
  Mix_Chunk* chunk = &sounds_[sound]->chunk;
  if (skip > 0) {
    mixer.window = whole;
    mixer.window.abuf += skip;
    mixer.window.alen -= static_cast<Uint32>(skip);
    chunk = &mixer.window;
  }
  mixer.generation++;
  mixer.startOrder = ++starts_;
  mixer.kind = channel;
  const Handle handle{(mixer.generation << kChannelBits) | static_cast<std::uint64_t>(index + 1)};
  Mix_RegisterEffect(index, applyGain, nullptr, &mixer);
  if (Mix_PlayChannel(index, chunk, plays - 1) < 0) {
    log_.warn("sound " + sounds_[sound]->id + " did not start: " + Mix_GetError());
    Mix_UnregisterAllEffects(index);
  }
  return handle;
}

SdlAudio::MixerChannel* SdlAudio::live(Handle handle) const {
  const std::uint64_t index = handle.value & kChannelMask;
  if (index == 0 || index > channels_.size()) return nullptr;
  MixerChannel* mixer = channels_[index - 1].get();
  return mixer->generation == handle.value >> kChannelBits ? mixer : nullptr;
}

void SdlAudio::stop(Handle handle) {
  if (live(handle) != nullptr) Mix_HaltChannel(static_cast<int>((handle.value & kChannelMask) - 1));
}

void SdlAudio::setVolume(Handle handle, double gain) {
  if (!std::isfinite(gain) || gain < 0.0) {
    log_.warn("setVolume: gain " + std::to_string(gain) + " is not a volume; using 0");
    gain = 0.0;
  }
  if (MixerChannel* mixer = live(handle)) {
    mixer->gain.store(static_cast<float>(gain), std::memory_order_relaxed);
  }
}

bool SdlAudio::playing(Handle handle) const {
  return live(handle) != nullptr &&
         Mix_Playing(static_cast<int>((handle.value & kChannelMask) - 1)) != 0;
}

double SdlAudio::gain(Handle handle) const {
  return playing(handle) ? live(handle)->gain.load(std::memory_order_relaxed) : 1.0;
}

std::size_t SdlAudio::decodedBytes() {
  finishLoading();
  std::size_t bytes = 0;
  for (const std::unique_ptr<Sound>& sound : sounds_)
    bytes += sound->pcm.size() * sizeof(std::int16_t);
  return bytes;
}

void SdlAudio::applyGain(int, void* stream, int length, void* state) {
  const float gain = static_cast<MixerChannel*>(state)->gain.load(std::memory_order_relaxed);
  if (gain == 1.0f) return;
  detail::scaleSamples(static_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / 2,
                       gain);
}

}  // namespace sdl
