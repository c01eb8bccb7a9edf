#pragma once
// Ogg Vorbis files decoded whole into interleaved 16-bit PCM of a chosen format.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sdl {

namespace detail {

// Interleaved 16-bit PCM of `channels` at `rate` mixed to `toChannels` (averaged down to mono,
// otherwise channels copied across) and resampled linearly to `toRate`.
std::vector<std::int16_t> convert(std::vector<std::int16_t> in, int channels, int rate,
                                  int toChannels, int toRate);

struct VorbisSetup;  // one kind of stream's parsed headers with its codebooks built

// Building the codebooks of a set-up header costs more than decoding most of the short clips, and
// the sounds come from a few encoder settings: files whose headers have the same bytes share one.
class VorbisSetups {
 public:
  // The set-up for a stream's identification, tag and set-up headers. The first caller builds it;
  // callers with the same headers wait for that build.
  std::shared_ptr<const VorbisSetup> get(std::string (&headers)[3]);

  void clear();

 private:
  struct Entry;
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Entry>> entries_;  // by identification and set-up bytes
};

}  // namespace detail

// Decodes a whole Ogg Vorbis file into PCM of `toChannels` at `toRate`; on failure `pcm` is empty
// and `error` says why. Safe to run on several threads sharing `setups`.
void decodeVorbisFile(const std::string& path, detail::VorbisSetups& setups, int toChannels,
                      int toRate, std::vector<std::int16_t>& pcm, std::string& error);

}  // namespace sdl
