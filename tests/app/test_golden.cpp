// Golden traces: a short script run by the real program, and the events it must produce.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "run_binary.h"

namespace {

// One compact line per event that matters to the player; sound creation and volumes are left out.
std::vector<std::string> summarise(const std::vector<std::string>& trace) {
  std::vector<std::string> out;
  for (const std::string& line : trace) {
    const auto e = nlohmann::json::parse(line);
    const std::string ev = e["ev"];
    const std::string tick = std::to_string(e["tick"].get<long>());
    if (ev == "screen") {
      // The screen event without a label is kept here under the name "boot", so its place in the
      // order is checked too.
      out.push_back(tick + " screen " + (e["label"].is_null() ? "boot" : e["label"].get<std::string>()));
    } else if (ev == "draw") {
      out.push_back(tick + " draw rarity " + std::to_string(e["rarity"].get<int>()) + " id " +
                    std::to_string(e["id"].get<int>()) + " level " + std::to_string(e["level"].get<int>()));
    } else if (ev == "log" || ev == "exit") {
      out.push_back(tick + " " + ev + " " + (ev == "log" ? e["line"].get<std::string>() : e["code"].dump()));
    } else if (ev == "sound" && (e["op"] == "play" || e["op"] == "stop")) {
      // The op is looked at only once the event is known to be a sound, as other kinds need not
      // have that field.
      out.push_back(tick + " " + e["op"].get<std::string>() + " " + e["channel"].get<std::string>() + " " +
                    e["id"].get<std::string>());
    }
  }
  return out;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // Blank lines are dropped, so an expected file may use them to separate groups of events.
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) out.push_back(l);
  return out;
}

}  // namespace

TEST(Golden, FirstDrawsAndAVisitToTheOptions) {
  // The literals are joined by the compiler, so the definition has to be a quoted string. The
  // closing slash is needed because file names are appended directly.
  const std::string dir = QUIBBLO_TEST_DIR "/app/golden/";
  const apptest::Run r = apptest::runQuibblo("--seed 5", apptest::readFile(dir + "first_draw.script"));
  ASSERT_EQ(r.status, 0) << r.err;
  // Compares the complete lists, so an extra, missing or reordered event fails as much as a
  // changed one.
  EXPECT_EQ(summarise(r.trace), lines(apptest::readFile(dir + "first_draw.expected")));
}

TEST(Golden, CollectionPagesThePanelAndTheCheat) {
  const std::string dir = QUIBBLO_TEST_DIR "/app/golden/";
  const apptest::Run r = apptest::runQuibblo("--seed 5", apptest::readFile(dir + "collection_cheat.script"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(summarise(r.trace), lines(apptest::readFile(dir + "collection_cheat.expected")));
  // The summary leaves state events out, so the raw trace is searched for the first one, and the
  // return below ends the test after it.
  for (const std::string& line : r.trace) {
    const auto e = nlohmann::json::parse(line);
    if (e["ev"] != "state") continue;
    EXPECT_EQ(e["unitpage"], 3);
    EXPECT_EQ(e["unitpick"], 303);
    EXPECT_EQ(e["secrets"], 1);
    int owned = 0;
    // Counts entries that are exactly 1; a character held twice would not be included in the 135.
    for (const auto& count : e["c"]) owned += count.get<int>() == 1 ? 1 : 0;
    EXPECT_EQ(owned, 135);
    return;
  }
  // Reached only when the loop found no state event. Without it the checks above would be skipped
  // and the test would still pass.
  ADD_FAILURE() << "no state event";
}

TEST(Golden, TheOptionsAndTheWayOutThroughTheExitQuestion) {
  const std::string dir = QUIBBLO_TEST_DIR "/app/golden/";
  const apptest::Run r = apptest::runQuibblo("--seed 5", apptest::readFile(dir + "options_exit.script"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(summarise(r.trace), lines(apptest::readFile(dir + "options_exit.expected")));
}

TEST(Golden, SameSeedSameRun) {
  const std::string script = "click opening\nticks 40\npress gachabt\nticks 30\nstate\n";
  // Each call works in a new folder with its own data directory, so the second run does not start
  // from the first one's save.
  const apptest::Run a = apptest::runQuibblo("--seed 77", script);
  const apptest::Run b = apptest::runQuibblo("--seed 77", script);
  ASSERT_EQ(a.status, 0) << a.err;
  // The new account's identifiers come from the same seeded source as the draws.
  EXPECT_EQ(a.trace, b.trace);
}
