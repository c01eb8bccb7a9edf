/*
 * Turns events into lines of text and reads a whole replay file back into events and run settings.
 * The two directions must agree on every word, so a change to a verb in format needs the same
 * change in parseReplay. Notes are written for people only and do not survive the round trip.
 */
#include "monkey_event.h"

#include <cstdio>
#include <sstream>

namespace monkey {

namespace {

const char* keyName(stage::KeyCode key) {
  switch (key) {
    case stage::KeyCode::Back:
      return "back";
    case stage::KeyCode::Menu:
      return "menu";
    case stage::KeyCode::Other:
      break;
  }
  return "other";
}

}  // namespace

std::string format(const Event& e) {
  char line[160];
  switch (e.kind) {
    case Event::Kind::Press:
    case Event::Kind::Release:
      // Seventeen digits bring back the very same double, so a replay hits what the run hit.
      std::snprintf(line, sizeof line, "%s %.17g %.17g",
                    e.kind == Event::Kind::Press ? "press" : "release", e.x, e.y);
      break;
    case Event::Kind::Ticks:
      std::snprintf(line, sizeof line, "ticks %d", e.ticks);
      break;
    case Event::Kind::FocusLost:
      return "focus lost";
    case Event::Kind::FocusRegained:
      return "focus regained";
    case Event::Kind::Key:
      std::snprintf(line, sizeof line, "key %s %s", keyName(e.key), e.down ? "down" : "up");
      break;
    case Event::Kind::Restart:
      return "restart";
  }
  // The note is appended to the string rather than printed into the buffer, so a long path cannot
  // be cut off.
  std::string out = line;
  if (!e.note.empty()) out += "  # " + e.note;
  return out;
}

// Stops at the first line it cannot read and returns nothing, with error set. Setting lines fill
// the Replay and skip the push at the end of the loop; the others add one event each.
std::optional<Replay> parseReplay(std::string_view text, std::string& error) {
  Replay replay;
  std::istringstream lines{std::string(text)};
  std::string raw;
  // The count goes up in the loop header, so blank and comment lines are counted and the number in
  // an error matches the file.
  for (int number = 1; std::getline(lines, raw); ++number) {
    if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::string verb, a, b;
    if (!(words >> verb)) continue;
    words >> a >> b;
    Event e;
    bool ok = true;
    if (verb == "seed") {
      if (std::istringstream(a) >> replay.seed) continue;
      ok = false;
    } else if (verb == "collected") {
      replay.collected = true;
      continue;
    } else if (verb == "ads" && (a == "none" || a == "demo" || a == "demo-fail")) {
      replay.ads = a;
      continue;
    } else if (verb == "press" || verb == "release") {
      e.kind = verb == "press" ? Event::Kind::Press : Event::Kind::Release;
      std::istringstream(a) >> e.x;
      std::istringstream(b) >> e.y;
      ok = !a.empty() && !b.empty();
    } else if (verb == "ticks") {
      e.kind = Event::Kind::Ticks;
      ok = (std::istringstream(a) >> e.ticks) && e.ticks > 0;
    } else if (verb == "focus" && (a == "lost" || a == "regained")) {
      e.kind = a == "lost" ? Event::Kind::FocusLost : Event::Kind::FocusRegained;
    } else if (verb == "key" && (b == "down" || b == "up")) {
      e.kind = Event::Kind::Key;
      // Any name besides back and menu reads as Other, which is how the "other" that format writes
      // comes back.
      e.key = a == "back"   ? stage::KeyCode::Back
              : a == "menu" ? stage::KeyCode::Menu
                            : stage::KeyCode::Other;
      e.down = b == "down";
    } else if (verb == "restart") {
      e.kind = Event::Kind::Restart;
    } else {
      ok = false;
    }
    if (!ok) {
      error = "line " + std::to_string(number) + ": cannot read \"" + raw + "\"";
      return std::nullopt;
    }
    replay.events.push_back(e);
  }
  return replay;
}

}  // namespace monkey
