#include "platform/sdl/vorbis_decoder.h"

#include <ogg/ogg.h>
#include <sys/stat.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace sdl {

namespace detail {

namespace {

// Twice the rate, the step every voice takes: each new sample is the mean of its neighbours,
// rounded down as the general path does, and the last sample repeats.
std::vector<std::int16_t> doubleMonoRate(const std::vector<std::int16_t>& in) {
  const std::size_t last = in.size() - 1;
  std::vector<std::int16_t> out(2 * in.size());
  for (std::size_t i = 0; i < last; ++i) {
    out[2 * i] = in[i];
    out[2 * i + 1] = static_cast<std::int16_t>((in[i] + in[i + 1]) >> 1);
  }
  out[2 * last] = out[2 * last + 1] = in[last];
  return out;
}

}  // namespace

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
  if (toChannels == 1 && toRate == 2 * rate) return doubleMonoRate(mixed);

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

}  // namespace detail

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string vorbisError(int code) {
  switch (code) {
    case OV_ENOTVORBIS:
      return "not an Ogg Vorbis file";
    case OV_EBADHEADER:
      return "bad Vorbis header";
    case OV_EVERSION:
      return "unsupported Vorbis version";
    default:
      return "decoder error " + std::to_string(code);
  }
}

// Header `number` (0: identification, 1: tags, 2: set-up) of a stream, as the decoder takes it.
ogg_packet headerPacket(std::string& bytes, int number) {
  ogg_packet packet{};
  packet.packet = reinterpret_cast<unsigned char*>(bytes.data());
  packet.bytes = static_cast<long>(bytes.size());
  packet.b_o_s = number == 0;
  packet.packetno = number;
  return packet;
}

// Why the first `count` headers cannot be parsed; empty when they can.
std::string parseHeaders(vorbis_info& info, std::string (&headers)[3], int count) {
  vorbis_comment tags;
  vorbis_comment_init(&tags);
  int code = 0;
  for (int i = 0; i < count && code == 0; ++i) {
    ogg_packet packet = headerPacket(headers[i], i);
    code = vorbis_synthesis_headerin(&info, &tags, &packet);
  }
  vorbis_comment_clear(&tags);
  return code == 0 ? std::string() : vorbisError(code);
}

}  // namespace

namespace detail {

// The parsed headers of one kind of stream with its codebooks built. Read-only once built, so
// decoders on several threads share one.
struct VorbisSetup {
  VorbisSetup() { vorbis_info_init(&info); }
  ~VorbisSetup() { vorbis_info_clear(&info); }
  VorbisSetup(const VorbisSetup&) = delete;
  VorbisSetup& operator=(const VorbisSetup&) = delete;

  void build(std::string (&headers)[3]) {
    error = parseHeaders(info, headers, 3);
    if (!error.empty()) return;
    // The first decoder started on an info builds the codebooks into it; starting one here,
    // before the info is shared, leaves the decoders only reading it.
    vorbis_dsp_state dsp;
    if (vorbis_synthesis_init(&dsp, &info) != 0) {
      error = "bad Vorbis header";
      return;
    }
    vorbis_dsp_clear(&dsp);
  }

  vorbis_info info;
  std::string error;  // why the headers cannot be decoded with
};

struct VorbisSetups::Entry {
  std::once_flag built;
  VorbisSetup setup;
};

std::shared_ptr<const VorbisSetup> VorbisSetups::get(std::string (&headers)[3]) {
  std::shared_ptr<Entry> entry;
  {
    std::lock_guard lock(mutex_);
    std::shared_ptr<Entry>& slot = entries_[headers[0] + headers[2]];
    if (!slot) slot = std::make_shared<Entry>();
    entry = slot;
  }
  std::call_once(entry->built, [&] { entry->setup.build(headers); });
  return {entry, &entry->setup};
}

void VorbisSetups::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace detail

namespace {

// The whole file in an Ogg sync buffer, read at once; pages come out of it.
class OggFile {
 public:
  OggFile() { ogg_sync_init(&sync_); }
  ~OggFile() { ogg_sync_clear(&sync_); }
  OggFile(const OggFile&) = delete;
  OggFile& operator=(const OggFile&) = delete;

  // Why `path` could not be read; empty once it is in.
  std::string read(const std::string& path) {
    File file(std::fopen(path.c_str(), "rb"));
    struct stat status {};
    if (!file || fstat(fileno(file.get()), &status) != 0) return std::strerror(errno);
    const auto size = static_cast<std::size_t>(status.st_size);
    if (size == 0) return {};  // no pages: not Ogg Vorbis
    char* into = ogg_sync_buffer(&sync_, static_cast<long>(size));
    if (into == nullptr || std::fread(into, 1, size, file.get()) != size) return "read error";
    ogg_sync_wrote(&sync_, static_cast<long>(size));
    return {};
  }

  // The sample position the last page ends at, which is the length of a single-stream file; 0
  // when the file's tail holds no whole page. Only the pages whose checksum holds count, so audio
  // data that happens to look like a page header cannot claim a length.
  std::int64_t lastGranule() const {
    constexpr long kTailBytes = 16384;
    const long from = std::max(0L, sync_.fill - kTailBytes);
    ogg_sync_state tail;
    ogg_sync_init(&tail);
    char* into = ogg_sync_buffer(&tail, sync_.fill - from);
    if (into != nullptr) {
      std::memcpy(into, sync_.data + from, static_cast<std::size_t>(sync_.fill - from));
      ogg_sync_wrote(&tail, sync_.fill - from);
    }
    std::int64_t granule = 0;
    ogg_page page;
    for (int got; (got = ogg_sync_pageout(&tail, &page)) != 0;) {
      if (got == 1 && ogg_page_granulepos(&page) > 0) granule = ogg_page_granulepos(&page);
    }
    ogg_sync_clear(&tail);
    return granule;
  }

  // The next page; false at the end of the file. Bytes between pages are skipped.
  bool nextPage(ogg_page& page) {
    for (;;) {
      const int got = ogg_sync_pageout(&sync_, &page);
      if (got != -1) return got == 1;
    }
  }

 private:
  ogg_sync_state sync_;
};

// Decoded samples, interleaved 16-bit, in the format of the file's first stream.
struct Pcm {
  // Rounds to nearest even like the usual 16-bit Vorbis output, saturating at the sample range.
  // Adding 1.5 * 2^23 makes the float addition do the rounding, which spares a call per sample and
  // lets the loop vectorize; the comparisons also send NaN to the low end.
  static std::int16_t toSample(float value) {
    constexpr float kShift = 12582912.0f;
    constexpr float kLow = kShift - 32768.0f;
    constexpr float kHigh = kShift + 32767.0f;
    float shifted = value * 32768.0f + kShift;
    shifted = shifted > kLow ? shifted : kLow;
    shifted = shifted < kHigh ? shifted : kHigh;
    return static_cast<std::int16_t>(static_cast<std::int32_t>(shifted) -
                                     static_cast<std::int32_t>(kShift));
  }

  void setFormat(const vorbis_info& info, std::int64_t expectedFrames) {
    channels = info.channels;
    rate = info.rate;
    // A damaged length must not reserve more than an hour of sound.
    constexpr std::int64_t kMostFrames = std::int64_t{3600} * 192000;
    if (expectedFrames > 0 && expectedFrames <= kMostFrames) {
      samples.reserve(static_cast<std::size_t>(expectedFrames) * channels);
    }
  }

  void append(float** planes, int frames) {
    const std::size_t start = samples.size();
    samples.resize(start + static_cast<std::size_t>(frames) * channels);
    std::int16_t* out = samples.data() + start;
    if (channels == 1) {
      const float* plane = planes[0];
      for (int i = 0; i < frames; ++i) out[i] = toSample(plane[i]);
      return;
    }
    for (int c = 0; c < channels; ++c) {
      for (int i = 0; i < frames; ++i) out[i * channels + c] = toSample(planes[c][i]);
    }
  }

  std::vector<std::int16_t> samples;
  int channels = 0;  // 0 until the headers of the first stream are in
  long rate = 0;
};

// One logical Vorbis stream of a file; a file may chain several, one after the other.
class VorbisStream {
 public:
  explicit VorbisStream(int serial) : serial_(serial) { ogg_stream_init(&stream_, serial); }
  ~VorbisStream() {
    if (decoding_) {
      vorbis_block_clear(&block_);
      vorbis_dsp_clear(&dsp_);
    }
    ogg_stream_clear(&stream_);
  }
  VorbisStream(const VorbisStream&) = delete;
  VorbisStream& operator=(const VorbisStream&) = delete;

  bool owns(const ogg_page& page) const { return ogg_page_serialno(&page) == serial_; }
  bool ended() { return ogg_stream_eos(&stream_) != 0; }

  // Decodes the packets a page completes into `pcm`; the error when that fails.
  std::string feed(ogg_page& page, detail::VorbisSetups& setups, std::int64_t expectedFrames,
                   Pcm& pcm) {
    if (ogg_stream_pagein(&stream_, &page) != 0) return "corrupt data";
    ogg_packet packet;
    for (int got; (got = ogg_stream_packetout(&stream_, &packet)) != 0;) {
      if (got < 0) {  // packets went missing
        // Pages lost before the first audio packet only move the start, as in other players.
        if (decoding_ && !audioSeen_) continue;
        return decoding_ ? "corrupt data" : "bad Vorbis header";
      }
      if (decoding_) {
        audioSeen_ = true;
        decodeAudio(packet, pcm);
        continue;
      }
      std::string error = takeHeader(packet);
      if (error.empty() && headerCount_ == 3) error = startDecoding(setups, expectedFrames, pcm);
      if (!error.empty()) return error;
    }
    return {};
  }

 private:
  std::string takeHeader(ogg_packet& packet) {
    if (headerCount_ == 0 && vorbis_synthesis_idheader(&packet) == 0) {
      return "not an Ogg Vorbis file";
    }
    // Copied: the packet lives in the stream's buffer only until the next page comes in.
    headers_[headerCount_++].assign(reinterpret_cast<const char*>(packet.packet),
                                    static_cast<std::size_t>(packet.bytes));
    return {};
  }

  std::string startDecoding(detail::VorbisSetups& setups, std::int64_t expectedFrames, Pcm& pcm) {
    // The shared set-up was built from another file's tags; this file's own must still be sound.
    vorbis_info tagCheck;
    vorbis_info_init(&tagCheck);
    std::string error = parseHeaders(tagCheck, headers_, 2);
    vorbis_info_clear(&tagCheck);
    if (!error.empty()) return error;

    setup_ = setups.get(headers_);
    if (!setup_->error.empty()) return setup_->error;
    const vorbis_info& info = setup_->info;
    if (pcm.channels == 0) {
      pcm.setFormat(info, expectedFrames);
    } else if (info.channels != pcm.channels || info.rate != pcm.rate) {
      return "the channel layout or rate changes inside the file";
    }
    // Decoding never writes to the info once its codebooks are built.
    vorbis_synthesis_init(&dsp_, const_cast<vorbis_info*>(&info));
    vorbis_block_init(&dsp_, &block_);
    decoding_ = true;
    return {};
  }

  void decodeAudio(ogg_packet& packet, Pcm& pcm) {
    // A packet that is not audio is skipped, as players do.
    if (vorbis_synthesis(&block_, &packet) == 0) vorbis_synthesis_blockin(&dsp_, &block_);
    float** planes = nullptr;
    for (int frames; (frames = vorbis_synthesis_pcmout(&dsp_, &planes)) > 0;) {
      pcm.append(planes, frames);
      vorbis_synthesis_read(&dsp_, frames);
    }
  }

  ogg_stream_state stream_;
  int serial_;
  std::string headers_[3];
  int headerCount_ = 0;
  std::shared_ptr<const detail::VorbisSetup> setup_;
  vorbis_dsp_state dsp_;
  vorbis_block block_;
  bool decoding_ = false;
  bool audioSeen_ = false;
};

// Decodes the streams of a file in memory, chained one after the other; pages of streams
// multiplexed with them are skipped.
std::string decodeStreams(OggFile& file, detail::VorbisSetups& setups, Pcm& pcm) {
  const std::int64_t expectedFrames = file.lastGranule();
  std::optional<VorbisStream> stream;
  ogg_page page;
  while (file.nextPage(page)) {
    const bool bos = ogg_page_bos(&page) != 0;
    if (!stream || (bos && !stream->owns(page) && stream->ended())) {
      if (!bos) return "not an Ogg Vorbis file";
      stream.emplace(ogg_page_serialno(&page));
    }
    if (!stream->owns(page)) continue;
    std::string error = stream->feed(page, setups, expectedFrames, pcm);
    if (!error.empty()) return error;
  }
  return pcm.channels != 0 ? "" : "not an Ogg Vorbis file";  // no stream got through its headers
}

}  // namespace

void decodeVorbisFile(const std::string& path, detail::VorbisSetups& setups, int toChannels,
                      int toRate, std::vector<std::int16_t>& pcm, std::string& error) {
  OggFile file;
  error = file.read(path);
  if (!error.empty()) return;
  Pcm decoded;
  error = decodeStreams(file, setups, decoded);
  if (error.empty() && decoded.samples.empty()) error = "no samples";
  if (!error.empty()) return;
  pcm = detail::convert(std::move(decoded.samples), decoded.channels,
                        static_cast<int>(decoded.rate), toChannels, toRate);
}

}  // namespace sdl
