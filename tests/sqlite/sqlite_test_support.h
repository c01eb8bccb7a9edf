/*
 * Gives the storage tests their surroundings. A test places its database below a TempDir, hands a
 * RecordingLog to the storage and then counts or searches the kept lines, while the byte helpers
 * plant and compare whole files and saveKeys() supplies a full set of keys. A TempDir has to be
 * declared before the objects that use its files, since destruction runs in reverse order.
 */
#pragma once
// Helpers shared by the storage tests: a log that keeps its lines, a scratch directory, file bytes
// and the key names of the save record.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/log.h"

namespace quibblo_test {

// Each line is copied, because a string_view may point to text that is gone once the call returns.
class RecordingLog final : public platform::Log {
 public:
  void debug(std::string_view line) override { debugs.emplace_back(line); }
  void warn(std::string_view line) override { warnings.emplace_back(line); }
  std::vector<std::string> debugs;
  std::vector<std::string> warnings;
};

class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the chosen name over the six X characters, so it needs a buffer it may
    // change, and the final path is known only after the call.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quibblo-sqlite-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    // Owner permissions come back first, since entries cannot be removed from a directory without
    // write permission. The error code keeps both calls from throwing inside a destructor.
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Nothing is created here, so a test can name a directory that does not exist yet.
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The 588 keys of the save record, in their documented order.
inline std::vector<std::string> saveKeys() {
  const std::pair<const char*, int> groups[] = {{"saveslot1", 0},
                                                {"firsttime", 0},
                                                {"accountx", 0},
                                                {"passx", 0},
                                                {"friendid", 0},
                                                {"secretid", 0},
                                                {"autobattle", 0},
                                                {"favunit", 0},
                                                {"xp", 0},
                                                {"gold", 0},
                                                {"tutorial", 0},
                                                {"squad", 0},
                                                {"chapterselect", 0},
                                                {"difficultyselect", 0},
                                                {"questscompleted", 3},
                                                {"mutemusic", 0},
                                                {"mutesfx", 0},
                                                {"mutevoices", 0},
                                                {"totalpulls", 6},
                                                {"arenapick", 0},
                                                {"arenacoins", 0},
                                                {"arena", 5},
                                                {"boss", 10},
                                                {"bosshp", 10},
                                                {"tower", 5},
                                                {"unit", 100},
                                                {"o", 30},
                                                {"c", 400}};
  std::vector<std::string> keys;
  for (const auto& [name, count] : groups) {
    // A count of zero gives the bare name, a higher count gives numbered names starting at 1:
    // arena with 5 becomes arena1 to arena5. The 19 bare names and 569 numbered ones make 588.
    if (count == 0) keys.emplace_back(name);
    for (int i = 1; i <= count; ++i) keys.push_back(name + std::to_string(i));
  }
  return keys;
}

}  // namespace quibblo_test
