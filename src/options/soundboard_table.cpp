/*
 * Reads the soundboard file into one page of clip names per voice, checking each row against the
 * voice names, the button range and the given sound list. The first fault ends the parse with its
 * line number and no clips. Buttons that no row mentions keep an empty name, so a page may be
 * partly filled.
 */
#include "options/soundboard_table.h"

#include <algorithm>
#include <charconv>

#include "data/tsv.h"

namespace game {

SoundboardResult parseSoundboard(std::string_view text, std::string_view fileName,
                                 const std::vector<SoundEntry>& sounds) {
  SoundboardResult result;
  result.clips.resize(kVoicePersons);
  int lineNo = 0, buttons = 0;
  auto fail = [&](const std::string& what) {
    result.clips.clear();
    result.error = std::string(fileName) + ":" + std::to_string(lineNo) + ": " + what;
    return result;
  };
  data::TsvLines lines(text);
  for (std::string_view line; lines.next(line);) {
    lineNo = lines.lineNumber();
    if (lineNo == 1) {
      if (line != "person\tbutton\tclip\tcaption")
        return fail("the header must be \"person<TAB>button<TAB>clip<TAB>caption\"");
      continue;
    }
    if (line.empty()) continue;
    const auto cols = data::splitTabs(line);
    if (cols.size() != 4) return fail("expected 4 columns, found " + std::to_string(cols.size()));
    const auto page = std::find(kVoicePages.begin(), kVoicePages.end(), cols[0]);
    if (page == kVoicePages.end())
      return fail("field \"person\": \"" + data::excerpt(cols[0]) + "\" is not one of the nine voices");
    // The position in kVoicePages gives the 1-based person: tesk, at index 2, is person 3.
    const int person = int(page - kVoicePages.begin()) + 1;
    int button = 0;
    const char* const digitsEnd = cols[1].data() + cols[1].size();
    const std::from_chars_result parsed = std::from_chars(cols[1].data(), digitsEnd, button);
    // Checking that parsing stopped at digitsEnd refuses text such as 7x, which from_chars would
    // otherwise accept as 7.
    if (parsed.ec != std::errc() || parsed.ptr != digitsEnd || button < 1 || button > kSoundboardButtons)
      return fail("field \"button\": \"" + data::excerpt(cols[1]) + "\" is not a number 1..21");
    std::string& slot = result.clips[std::size_t(person - 1)][std::size_t(button - 1)];
    if (!slot.empty())
      return fail("field \"button\": " + std::string(cols[0]) + " button " + std::to_string(button) +
                  " appears twice");
    const auto sound = std::find_if(sounds.begin(), sounds.end(),
                                    [&](const SoundEntry& s) { return s.id == cols[2]; });
    // The clip must belong to the same person as the page, so no voice's button can name another's
    // recording.
    if (sound == sounds.end() || sound->kind != SoundKind::Voice || sound->person != person)
      return fail("field \"clip\": \"" + data::excerpt(cols[2]) + "\" is not a voice of " +
                  std::string(cols[0]) + " in the sound list");
    if (cols[3].empty()) return fail("field \"caption\": empty");
    slot = cols[2];
    ++buttons;
  }
  // A file with just its header passes every row check, so it is refused here.
  if (buttons == 0) {
    lineNo = std::max(lineNo, 1);
    return fail("no buttons listed");
  }
  return result;
}

}  // namespace game
