/*
 * Saves finished pictures as checksummed, run-length packed files and reads them back as surfaces.
 * The SVG and size are hashed into a file name, which find() looks up and keep() queues with a
 * copy of the pixels. Both add the name to wanted_, and store() writes the queue, then deletes
 * whatever in the folder is not in that set. So store() has to come after the finds and keeps of a
 * start, or it removes files that are still of use.
 */
#include "platform/sdl/kept_pictures.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace sdl {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'Q', 'P', 'I', 'X', 'E', 'L', 'S', '2'};
constexpr const char* kSuffix = ".pixels";

// The header, then the pixels in runs of one value (a count and a pixel, 32 bits each): a
// gradient row or a transparent margin is one run, so the opening's pictures take a fifth of
// their size in the browser's storage, which a start reads back before the game runs.
struct Header {
  char magic[8];
  std::uint32_t format, width, height, reserved;
  std::uint64_t checksum;  // of the pixels
};

// Pixels A A A B become 3, A, 1, B. A picture with no equal neighbours doubles in size, since each
// pixel then takes eight bytes.
std::vector<std::uint32_t> runsOf(const std::vector<unsigned char>& bytes) {
  std::vector<std::uint32_t> runs;
  const std::size_t count = bytes.size() / 4;
  for (std::size_t i = 0; i < count;) {
    std::uint32_t pixel;
    std::memcpy(&pixel, bytes.data() + 4 * i, 4);
    std::size_t end = i + 1;
    while (end < count && std::memcmp(bytes.data() + 4 * end, &pixel, 4) == 0) ++end;
    runs.push_back(std::uint32_t(end - i));
    runs.push_back(pixel);
    i = end;
  }
  return runs;
}

// False unless the runs fill the pixels exactly.
bool unpack(const std::vector<std::uint32_t>& runs, unsigned char* pixels, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t r = 0; r + 1 < runs.size(); r += 2) {
    const std::size_t length = runs[r];
    // Compared with the room left rather than by adding to `at`, which could wrap where size_t is
    // 32 bits. A zero length is refused because runsOf never writes one.
    if (length == 0 || length > count - at) return false;
    for (std::size_t i = 0; i < length; ++i) std::memcpy(pixels + 4 * (at + i), &runs[r + 1], 4);
    at += length;
  }
  return runs.size() % 2 == 0 && at == count;
}

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

std::uint64_t mix(std::uint64_t hash, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * kFnvPrime;
  return hash;
}

// Eight bytes at a step: a full-screen picture is checked in a few milliseconds.
std::uint64_t checksumOf(const unsigned char* pixels, std::size_t size) {
  std::uint64_t hash = kFnvOffset;
  std::size_t i = 0;
  // Twenty bytes go in as two words, and mix() takes the last four singly.
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, pixels + i, 8);
    hash = (hash ^ word) * kFnvPrime;
  }
  return mix(hash, pixels + i, size - i);
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::string KeptPictures::nameOf(const RasterJob& job) {
  std::uint64_t hash = mix(kFnvOffset, job.svg.data(), job.svg.size());
  const std::uint32_t size[2] = {std::uint32_t(job.width), std::uint32_t(job.height)};
  // The size is hashed too, so one SVG at two sizes gets two files.
  hash = mix(hash, size, sizeof size);
  // Sixteen hex digits and the terminating zero.
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
  return name + std::string(kSuffix);
}

SDL_Surface* KeptPictures::find(const RasterJob& job) {
  const std::string name = nameOf(job);
  File file(std::fopen((folder_ + "/" + name).c_str(), "rb"));
  if (!file) return nullptr;
  Header h{};
  // The header is checked before its format is used to create a surface. A FOURCC format is
  // refused separately, as its code does not encode a bit depth.
  if (std::fread(&h, sizeof h, 1, file.get()) != 1 || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 ||
      h.width != std::uint32_t(job.width) || h.height != std::uint32_t(job.height) ||
      SDL_BITSPERPIXEL(h.format) != 32 || SDL_ISPIXELFORMAT_FOURCC(h.format))
    return nullptr;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, job.width, job.height, 32, h.format);
  if (!picture) return nullptr;
  const std::size_t count = std::size_t(h.width) * h.height;
  auto* pixels = static_cast<unsigned char*>(picture->pixels);
  std::string body;
  char chunk[65536];
  for (std::size_t read; (read = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) body.append(chunk, read);
  // Division drops a trailing partial value here; the test for whole eight-byte runs below rejects
  // such a file.
  std::vector<std::uint32_t> runs(body.size() / 4);
  std::memcpy(runs.data(), body.data(), runs.size() * 4);
  // Anything short, long or changed is a picture to rasterise again.
  if (picture->pitch != int(h.width * 4) || std::ferror(file.get()) || body.size() % 8 != 0 ||
      !unpack(runs, pixels, count) || checksumOf(pixels, count * 4) != h.checksum) {
    SDL_FreeSurface(picture);
    return nullptr;
  }
  // Only a picture that passed every check is wanted. A damaged file stays unwanted, so store()
  // deletes it unless keep() queues a replacement.
  wanted_.insert(name);
  markOpaque(*picture);
  return picture;
}

void KeptPictures::keep(const RasterJob& job, const SDL_Surface* picture) {
  // Rows must be packed without padding, because the pixels are copied and later hashed as one
  // block. A picture refused here is not marked as wanted either.
  if (picture->format->BytesPerPixel != 4 || picture->pitch != picture->w * 4 ||
      picture->w != job.width || picture->h != job.height)
    return;
  const auto* pixels = static_cast<const unsigned char*>(picture->pixels);
  const std::string name = nameOf(job);
  wanted_.insert(name);
  pending_.push_back({name, picture->format->format, std::uint32_t(picture->w), std::uint32_t(picture->h),
                      {pixels, pixels + std::size_t(picture->w) * picture->h * 4}});
}

bool KeptPictures::store() {
  bool changed = false;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  for (const Pending& p : pending_) {
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = p.format;
    h.width = p.width;
    h.height = p.height;
    h.checksum = checksumOf(p.pixels.data(), p.pixels.size());
    const std::vector<std::uint32_t> runs = runsOf(p.pixels);
    // Under another name until it is whole, so a start never finds half a picture.
    const std::string path = folder_ + "/" + p.name;
    // This name is never in wanted_, so a part left by an interrupted run is swept up below.
    const std::string part = path + ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    bool written = file && std::fwrite(&h, sizeof h, 1, file) == 1 &&
                   std::fwrite(runs.data(), 4, runs.size(), file) == runs.size();
    // Buffered bytes may reach the disk only at the close, so a full disk can first show here.
    if (file && std::fclose(file) != 0) written = false;
    if (written) fs::rename(part, path, ec);
    if (!written || ec) fs::remove(part, ec);
    changed = true;
  }
  pending_.clear();
  // If the folder cannot be opened, the error code leaves the iterator at its end and nothing is
  // removed.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_, ec)) {
    if (wanted_.contains(entry.path().filename().string())) continue;
    std::error_code removed;
    if (fs::remove(entry.path(), removed)) changed = true;
  }
  return changed;
}

}  // namespace sdl
