#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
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

std::vector<std::int16_t> convert(std::vector<std::int16_t> in, int channels, int rate,
                                  int toChannels, int toRate) {
  const std::size_t frames = in.size() / static_cast<std::size_t>(channels);
  std::vector<std::int16_t> mixed;
  if (channels == toChannels) {
    mixed = std::move(in);
  } else {
    mixed.resize(frames * static_cast<std::size_t>(toChannels));
    for (std::size_t f = 0; f < frames; ++f) {
      const std::int16_t* frame = &in[f * channels];
      for (int c = 0; c < toChannels; ++c) {
        int value = frame[std::min(c, channels - 1)];
        if (toChannels == 1) {
          value = 0;
          for (int k = 0; k < channels; ++k) value += frame[k];
          value /= channels;
        }
        mixed[f * toChannels + c] = static_cast<std::int16_t>(value);
      }
    }
  }
  if (rate == toRate || frames == 0) return mixed;

  // The read position steps in 32.32 fixed point; the interpolation uses its top 16 fraction bits.
  const std::uint64_t outFrames = frames * static_cast<std::uint64_t>(toRate) / rate;
  const std::uint64_t step = (static_cast<std::uint64_t>(rate) << 32) / toRate;
  std::vector<std::int16_t> out(outFrames * toChannels);
  std::uint64_t position = 0;
  for (std::uint64_t j = 0; j < outFrames; ++j, position += step) {
    const std::size_t i = position >> 32;
    const std::size_t next = std::min<std::size_t>(i + 1, frames - 1);
    const int part = static_cast<int>((position >> 16) & 0xFFFF);
    for (int c = 0; c < toChannels; ++c) {
      const int a = mixed[i * toChannels + c];
      const int b = mixed[next * toChannels + c];
      out[j * toChannels + c] = static_cast<std::int16_t>(a + (((b - a) * part) >> 16));
    }
  }
  return out;
}

JobPool::~JobPool() {
  wait();
}

void JobPool::submit(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
  ++unfinished_;
  const std::size_t most = std::max(1u, std::thread::hardware_concurrency());
  if (threads_.size() < most) {
    threads_.emplace_back([this] { work(); });
  }
  wake_.notify_one();
}

void JobPool::wait() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return unfinished_ == 0; });
  stopping_ = true;
  wake_.notify_all();
  lock.unlock();
  for (std::thread& thread : threads_) thread.join();
  lock.lock();
  threads_.clear();
  stopping_ = false;
}

void JobPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    lock.lock();
    if (--unfinished_ == 0) idle_.notify_all();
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

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::size_t readFile(void* into, std::size_t size, std::size_t count, void* file) {
  return std::fread(into, size, count, static_cast<std::FILE*>(file));
}
int seekFile(void* file, ogg_int64_t offset, int whence) {
  return fseeko(static_cast<std::FILE*>(file), offset, whence);
}
long tellFile(void* file) {
  return std::ftell(static_cast<std::FILE*>(file));
}

std::string vorbisError(int code) {
  switch (code) {
    case OV_ENOTVORBIS:
      return "not an Ogg Vorbis file";
    case OV_EBADHEADER:
      return "bad Vorbis header";
    case OV_EVERSION:
      return "unsupported Vorbis version";
    case OV_EREAD:
      return "read error";
    case OV_HOLE:
    case OV_EBADLINK:
      return "corrupt data";
    default:
      return "decoder error " + std::to_string(code);
  }
}

// Decodes a whole Ogg Vorbis file into mixer-format PCM; on failure `pcm` is empty and `error` says
// why.
void decode(const std::string& path, std::vector<std::int16_t>& pcm, std::string& error) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = std::strerror(errno);
    return;
  }
  OggVorbis_File vorbis;
  const ov_callbacks callbacks{readFile, seekFile, nullptr, tellFile};
  if (int code = ov_open_callbacks(file.get(), &vorbis, nullptr, 0, callbacks); code != 0) {
    error = vorbisError(code);
    return;
  }
  const vorbis_info* info = ov_info(&vorbis, -1);
  const int channels = info->channels;
  const long rate = info->rate;
  std::vector<std::int16_t> samples;
  if (const ogg_int64_t frames = ov_pcm_total(&vorbis, -1); frames > 0) {
    samples.reserve(static_cast<std::size_t>(frames) * channels);
  }
  constexpr int kBigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN;
  std::int16_t buffer[8192];
  for (;;) {
    int section = 0;
    const long got = ov_read(&vorbis, reinterpret_cast<char*>(buffer), sizeof buffer, kBigEndian, 2,
                             1, &section);
    if (got == 0) break;
    if (got < 0) {
      error = vorbisError(static_cast<int>(got));
      break;
    }
    if (ov_info(&vorbis, section)->channels != channels ||
        ov_info(&vorbis, section)->rate != rate) {
      error = "the channel layout or rate changes inside the file";
      break;
    }
    samples.insert(samples.end(), buffer, buffer + got / 2);
  }
  ov_clear(&vorbis);
  if (error.empty() && samples.empty()) error = "no samples";
  if (!error.empty()) return;
  pcm = detail::convert(std::move(samples), channels, static_cast<int>(rate),
                        SdlAudio::kOutputChannels, SdlAudio::kFrequency);
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::open(std::string soundsDir, platform::Log& log,
                                         std::string& error) {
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
  // No format changes allowed: the device converts, so the sounds are decoded once for this format.
  if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, kOutputChannels, 1024, nullptr, 0) != 0) {
    error = std::string("no audio device could be opened: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    opened_ = false;
    return nullptr;
  }
  std::unique_ptr<SdlAudio> audio(new SdlAudio(std::move(soundsDir), log));
  Mix_AllocateChannels(kMinMixerChannels);
  for (int i = 0; i < kMinMixerChannels; ++i) {
    audio->channels_.push_back(std::make_unique<MixerChannel>());
  }
  return audio;
}

SdlAudio::SdlAudio(std::string soundsDir, platform::Log& log)
    : soundsDir_(std::move(soundsDir)), log_(log) {}

SdlAudio::~SdlAudio() {
  decoders_.wait();
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  opened_ = false;
}

platform::SoundId SdlAudio::createSound(std::string_view id, std::string_view asset) {
  auto sound = std::make_unique<Sound>();
  sound->id = id;
  sound->path = soundsDir_ + "/" + std::string(asset) + ".ogg";
  Sound* decoding = sound.get();
  decoders_.submit([decoding] { decode(decoding->path, decoding->pcm, decoding->error); });
  decoding_ = true;
  sounds_.push_back(std::move(sound));
  return static_cast<platform::SoundId>(sounds_.size() - 1);
}

void SdlAudio::finishLoading() {
  if (!decoding_) return;
  decoders_.wait();
  decoding_ = false;
  for (const std::unique_ptr<Sound>& sound : sounds_) {
    if (sound->ready) continue;
    sound->ready = true;
    if (!sound->error.empty()) {
      log_.warn("sound " + sound->id + " stays silent: cannot decode " + sound->path + ": " +
                sound->error);
      continue;
    }
    sound->chunk.allocated = 0;
    sound->chunk.abuf = reinterpret_cast<Uint8*>(sound->pcm.data());
    sound->chunk.alen = static_cast<Uint32>(sound->pcm.size() * sizeof(std::int16_t));
    sound->chunk.volume = MIX_MAX_VOLUME;
  }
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
  if (!sounds_[sound]->ready) finishLoading();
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
