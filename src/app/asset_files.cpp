#include "app/asset_files.h"

#include <cstdint>
#include <set>
#include <utility>

#include "platform/parallel_for.h"

namespace app {
namespace {

constexpr unsigned kReaders = 4;

}  // namespace

std::string svgFault(const std::string& bytes) {
  const auto start = bytes.find("<svg");
  if (start == std::string::npos) return "it is not an SVG picture";
  const auto last = bytes.find_last_not_of(" \t\r\n");
  if (last == std::string::npos || last < start + 9 || bytes.compare(last - 5, 6, "</svg>") != 0)
    return "it is cut off: it does not end with </svg>";
  return "";
}

// An Ogg stream is a run of pages, each "OggS", a header of 27 bytes, a table of segment sizes and
// the segments; the last page carries the end-of-stream flag. A file cut anywhere breaks one of these.
std::string oggFault(const std::string& bytes) {
  std::size_t at = 0;
  bool ended = false;
  int pages = 0;
  while (at < bytes.size()) {
    if (ended) return "it goes on after the end of its stream";
    if (bytes.size() - at < 27 || bytes.compare(at, 4, "OggS") != 0)
      return pages == 0 ? "it is not an Ogg file" : "it is cut off in page " + std::to_string(pages + 1);
    const auto headerType = static_cast<std::uint8_t>(bytes[at + 5]);
    const std::size_t segments = static_cast<std::uint8_t>(bytes[at + 26]);
    if (bytes.size() - at < 27 + segments) return "it is cut off in page " + std::to_string(pages + 1);
    std::size_t body = 0;
    for (std::size_t i = 0; i < segments; ++i) body += static_cast<std::uint8_t>(bytes[at + 27 + i]);
    if (bytes.size() - at < 27 + segments + body) return "it is cut off in page " + std::to_string(pages + 1);
    at += 27 + segments + body;
    ended = (headerType & 0x04) != 0;
    ++pages;
  }
  if (pages == 0) return "it is empty";
  if (!ended) return "it is cut off: its last page does not end the stream";
  return "";
}

// A TrueType or OpenType font starts with its version tag and a table directory of 16 bytes a table,
// every table lying inside the file.
std::string fontFault(const std::string& bytes) {
  const auto u16 = [&](std::size_t at) {
    return std::uint32_t(std::uint8_t(bytes[at])) << 8 | std::uint8_t(bytes[at + 1]);
  };
  const auto u32 = [&](std::size_t at) { return u16(at) << 16 | u16(at + 2); };
  if (bytes.size() < 12) return "it is not a font";
  const std::uint32_t tag = u32(0);
  if (tag != 0x00010000 && tag != 0x4F54544F /* OTTO */ && tag != 0x74727565 /* true */) return "it is not a font";
  const std::size_t tables = u16(4);
  if (bytes.size() < 12 + 16 * tables) return "it is cut off in its table directory";
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t entry = 12 + 16 * i;
    if (std::uint64_t(u32(entry + 8)) + u32(entry + 12) > bytes.size()) return "it is cut off";
  }
  return "";
}

std::vector<std::string> damagedAssetFiles(const AssetReader& reader, const Assets& assets,
                                           SoundFiles soundFiles) {
  using Fault = std::string (*)(const std::string&);
  std::vector<std::pair<std::string, Fault>> files;
  std::set<std::string> pictures;
  for (const auto& [name, symbol] : assets.manifest.symbols())
    for (const stage::Element& e : symbol->elements)
      if (!e.symbol && e.primitive.kind == stage::PrimitiveKind::Image) pictures.insert(e.primitive.image);
  for (const std::string& picture : pictures) files.emplace_back("art/" + picture, svgFault);
  std::set<std::string> sounds;
  if (soundFiles == SoundFiles::Here)
    for (const game::SoundEntry& s : assets.content.sounds) sounds.insert(s.asset);
  for (const std::string& sound : sounds) files.emplace_back("sounds/" + sound + ".ogg", oggFault);
  for (const char* font : {"fonts/Comfortaa-Regular.ttf", "fonts/Comfortaa-Bold.ttf"}) files.emplace_back(font, fontFault);

  // Hundreds of small files, read a few at a time: the check runs before the window opens.
  std::vector<std::string> found(files.size());
  platform::parallelFor(files.size(), kReaders, [&](std::size_t i) {
    std::string bytes, error;
    const auto& [relative, fault] = files[i];
    if (!reader.read(relative, bytes, error)) {
      found[i] = error;
    } else if (const std::string what = fault(bytes); !what.empty()) {
      found[i] = reader.pathOf(relative) + ": " + what;
    }
  });
  std::vector<std::string> faults;
  for (std::string& fault : found)
    if (!fault.empty()) faults.push_back(std::move(fault));
  return faults;
}

}  // namespace app
