#include "shell/sound_catalogue.h"

#include <fstream>
#include <set>
#include <sstream>

#include "data/tsv.h"

namespace game {

namespace {

bool plainName(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

}  // namespace

SoundListResult parseSoundList(std::string_view text, std::string_view fileName) {
  SoundListResult result;
  std::set<std::string, std::less<>> ids;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    result.sounds.clear();
    result.error = std::string(fileName) + ":" + std::to_string(lineNo) + ": " + what;
    return result;
  };
  data::TsvLines lines(text);
  for (std::string_view line; lines.next(line);) {
    lineNo = lines.lineNumber();
    if (lineNo == 1) {
      if (line != "id\tasset\tkind\tperson") return fail("the header must be \"id<TAB>asset<TAB>kind<TAB>person\"");
      continue;
    }
    if (line.empty()) continue;
    const auto cols = data::splitTabs(line);
    if (cols.size() != 4) return fail("expected 4 columns, found " + std::to_string(cols.size()));
    SoundEntry e;
    e.id = cols[0];
    e.asset = cols[1];
    if (!plainName(cols[0])) return fail("field \"id\": \"" + e.id + "\" is not a lower-case name");
    if (!plainName(cols[1])) return fail("field \"asset\": \"" + e.asset + "\" is not a lower-case name");
    if (!ids.insert(e.id).second) return fail("field \"id\": \"" + e.id + "\" appears twice");
    if (cols[2] == "music") e.kind = SoundKind::Music;
    else if (cols[2] == "effect") e.kind = SoundKind::Effect;
    else if (cols[2] == "voice") e.kind = SoundKind::Voice;
    else return fail("field \"kind\": \"" + std::string(cols[2]) + "\" is not music, effect or voice");
    const std::string person(cols[3]);
    if (person.size() != 1 || person[0] < '0' || person[0] > '9')
      return fail("field \"person\": \"" + person + "\" is not a number 0..9");
    e.person = person[0] - '0';
    if ((e.kind == SoundKind::Voice) != (e.person != 0))
      return fail("field \"person\": voices have a person 1..9, music and effects 0");
    result.sounds.push_back(std::move(e));
  }
  if (result.sounds.empty()) {
    lineNo = std::max(lineNo, 1);
    return fail("no sounds listed");
  }
  return result;
}

SoundListResult loadSoundList(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {{}, "cannot read the sound list " + path};
  std::stringstream buffer;
  buffer << in.rdbuf();
  return parseSoundList(buffer.str(), path);
}

}  // namespace game
