#pragma once
// One input the monkey gives the game, and the text form of a replay file: one event a line,
// '#' starts a comment.
//
//   seed N, ads none|demo|demo-fail, collected   (first: the seed of the game's draws, the ad
//   service, and whether play starts from a save that owns every character)
//   press X Y | release X Y | ticks N | focus lost | focus regained | key back|menu down|up |
//   restart

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stage/handler.h"

namespace monkey {

struct Event {
  enum class Kind { Press, Release, Ticks, FocusLost, FocusRegained, Key, Restart };
  Kind kind = Kind::Ticks;
  double x = 0, y = 0;  // press, release
  int ticks = 1;
  stage::KeyCode key = stage::KeyCode::Back;
  bool down = true;
  std::string note;  // what was aimed at, written as a comment
};

std::string format(const Event& e);
struct Replay {
  std::uint64_t seed = 1;
  std::string ads = "none";
  bool collected = false;  // starts from a save that owns every character
  std::vector<Event> events;
};
// An error names the line at fault.
std::optional<Replay> parseReplay(std::string_view text, std::string& error);

}  // namespace monkey
