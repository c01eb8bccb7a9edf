#include "platform/sdl/kept_pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace sdl {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'Q', 'P', 'I', 'X', 'E', 'L', 'S', '1'};
constexpr const char* kSuffix = ".pixels";

struct Header {
  char magic[8];
  std::uint32_t format, width, height, reserved;
  std::uint64_t checksum;  // of the pixels
};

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
  hash = mix(hash, size, sizeof size);
  char name[17];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
  return name + std::string(kSuffix);
}

SDL_Surface* KeptPictures::find(const RasterJob& job) {
  const std::string name = nameOf(job);
  File file(std::fopen((folder_ + "/" + name).c_str(), "rb"));
  if (!file) return nullptr;
  Header h{};
  if (std::fread(&h, sizeof h, 1, file.get()) != 1 || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 ||
      h.width != std::uint32_t(job.width) || h.height != std::uint32_t(job.height) ||
      SDL_BITSPERPIXEL(h.format) != 32 || SDL_ISPIXELFORMAT_FOURCC(h.format))
    return nullptr;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, job.width, job.height, 32, h.format);
  if (!picture) return nullptr;
  const std::size_t bytes = std::size_t(h.width) * h.height * 4;
  auto* pixels = static_cast<unsigned char*>(picture->pixels);
  // Anything short, long or changed is a picture to rasterise again.
  if (picture->pitch != int(h.width * 4) || std::fread(pixels, 1, bytes, file.get()) != bytes ||
      std::fgetc(file.get()) != EOF || checksumOf(pixels, bytes) != h.checksum) {
    SDL_FreeSurface(picture);
    return nullptr;
  }
  wanted_.insert(name);
  return picture;
}

void KeptPictures::keep(const RasterJob& job, const SDL_Surface* picture) {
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
    // Under another name until it is whole, so a start never finds half a picture.
    const std::string path = folder_ + "/" + p.name;
    const std::string part = path + ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    bool written = file && std::fwrite(&h, sizeof h, 1, file) == 1 &&
                   std::fwrite(p.pixels.data(), 1, p.pixels.size(), file) == p.pixels.size();
    if (file && std::fclose(file) != 0) written = false;
    if (written) fs::rename(part, path, ec);
    if (!written || ec) fs::remove(part, ec);
    changed = true;
  }
  pending_.clear();
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_, ec)) {
    if (wanted_.contains(entry.path().filename().string())) continue;
    std::error_code removed;
    if (fs::remove(entry.path(), removed)) changed = true;
  }
  return changed;
}

}  // namespace sdl
