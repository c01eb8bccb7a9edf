/*
 * Reads the tab-separated sound list in two passes. Parsing checks the form of each line and stops
 * at the first bad field; the comparison then demands the same ids, assets, kinds and persons as
 * the built-in catalogue. Success returns the entries in file order with an empty error, and
 * failure returns no entries and one message.
 */
#include "shell/sound_catalogue.h"

#include <algorithm>
#include <map>
#include <set>

#include "data/tsv.h"

namespace game {

namespace {

using data::excerpt;

// Accepts a to z and 0 to 9 by direct comparison, so the locale plays no part: "pelkr1sfx" passes,
// while "Menux", "menu_x" and an empty name fail.
bool plainName(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

const char* kindName(SoundKind kind) {
  switch (kind) {
    case SoundKind::Music: return "music";
    case SoundKind::Effect: return "effect";
    case SoundKind::Voice: return "voice";
  }
  return "";
}

// The list must say what the game's catalogue says, sound for sound: a list that lacks a sound
// or gives one another recording is refused, naming the first difference.
SoundListResult checkAgainstCatalogue(SoundListResult result, std::string_view fileName) {
  // Starts with every catalogue row and loses one for each matching entry, so what remains at the
  // end is missing from the list. The map is ordered, so missing ids are named alphabetically.
  std::map<std::string_view, const SoundRow*> catalogue;
  for (const SoundRow& row : kSoundCatalogue) catalogue.emplace(row.id, &row);
  std::string fault;
  for (const SoundEntry& e : result.sounds) {
    const auto it = catalogue.find(e.id);
    if (it == catalogue.end()) {
      fault = "\"" + excerpt(e.id) + "\" is not one of the game's sounds";
    } else if (const SoundRow& row = *it->second; e.asset != row.asset) {
      fault = "\"" + e.id + "\" sounds \"" + excerpt(e.asset) + "\"; the game's catalogue has \"" +
              std::string(row.asset) + "\"";
    } else if (e.kind != row.kind || e.person != row.person) {
      fault = "\"" + e.id + "\" is " + kindName(e.kind) + " of person " + std::to_string(e.person) +
              "; the game's catalogue has " + kindName(row.kind) + " of person " + std::to_string(row.person);
    } else {
      catalogue.erase(it);
      // Skips the break below, which only an entry with a fault reaches.
      continue;
    }
    break;
  }
  // Names at most five ids: with seven left, the sixth pass finds shown at 5, adds ", ..." and
  // stops, while the count in front still says 7.
  if (fault.empty() && !catalogue.empty()) {
    std::string missing;
    int shown = 0;
    for (const auto& [id, row] : catalogue) {
      if (shown++ == 5) {
        missing += ", ...";
        break;
      }
      missing += (missing.empty() ? "" : ", ") + std::string(id);
    }
    fault = std::to_string(catalogue.size()) + " of the game's sounds " +
            (catalogue.size() == 1 ? "is" : "are") + " missing: " + missing;
  }
  if (fault.empty()) return result;
  return {{}, std::string(fileName) + ": " + fault};
}

}  // namespace

SoundListResult parseSoundList(std::string_view text, std::string_view fileName) {
  SoundListResult result;
  std::set<std::string, std::less<>> ids;
  int lineNo = 0;
  // Drops the entries read so far, so a caller never gets half a list. lineNo is captured by
  // reference and names the line being read at the time of the call.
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
    if (!plainName(cols[0])) return fail("field \"id\": \"" + excerpt(e.id) + "\" is not a lower-case name");
    if (!plainName(cols[1])) return fail("field \"asset\": \"" + excerpt(e.asset) + "\" is not a lower-case name");
    // Duplicates must be caught here: in the comparison the first entry would already have removed
    // its row, and the second would be reported as an unknown sound.
    if (!ids.insert(e.id).second) return fail("field \"id\": \"" + e.id + "\" appears twice");
    if (cols[2] == "music") e.kind = SoundKind::Music;
    else if (cols[2] == "effect") e.kind = SoundKind::Effect;
    else if (cols[2] == "voice") e.kind = SoundKind::Voice;
    else return fail("field \"kind\": \"" + excerpt(cols[2]) + "\" is not music, effect or voice");
    const std::string person(cols[3]);
    // Exactly one digit, so subtracting '0' below gives the number; "12", "-1" and an empty column
    // are refused.
    if (person.size() != 1 || person[0] < '0' || person[0] > '9')
      return fail("field \"person\": \"" + excerpt(person) + "\" is not a number 0..9");
    e.person = person[0] - '0';
    // Both sides must agree: a voice with person 0 fails, and so does music with person 3.
    if ((e.kind == SoundKind::Voice) != (e.person != 0))
      return fail("field \"person\": voices have a person 1..9, music and effects 0");
    result.sounds.push_back(std::move(e));
  }
  if (result.sounds.empty()) {
    lineNo = std::max(lineNo, 1);
    return fail("no sounds listed");
  }
  return checkAgainstCatalogue(std::move(result), fileName);
}

}  // namespace game
