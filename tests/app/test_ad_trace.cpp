// The advertising services of the command line, seen through the trace's ad events.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "run_binary.h"

namespace {

// Both unit ids come from the build's definitions. They are kept as std::string so that the
// expected events below can be joined with +.
const std::string kBanner = QUIBBLO_TEST_BANNER_UNIT;
const std::string kInterstitial = QUIBBLO_TEST_INTERSTITIAL_UNIT;

// The opening skipped, then `reveals` draws, each press once the previous character stands
// revealed.
std::string revealsScript(int reveals) {
  // The first draw is always written, even for a count of 0 or 1. Its press comes at tick 40 and
  // is followed by 30 ticks, which is why the first save is expected at tick 70.
  std::string s = "click opening\nticks 40\npress gachabt\nticks 30\n";
  // Starts at 1 because the first draw is already in the script. With 40 reveals this adds 39
  // rounds of 36 ticks, so the script ends at tick 70 + 1404 = 1474.
  for (int i = 1; i < reveals; ++i) s += "press gachabt\nticks 36\n";
  return s;
}

// "tick op arguments" for each ad event, "tick savegame N" for the Nth save, "tick screen L".
std::vector<std::string> adEvents(const std::vector<std::string>& trace) {
  // Keeps the trace's own order, which is what lets the tests tell that one event follows another
  // within the same tick.
  std::vector<std::string> out;
  int saves = 0;
  for (const std::string& line : trace) {
    const auto e = nlohmann::json::parse(line);
    const std::string tick = std::to_string(e["tick"].get<long>()) + " ";
    // The kind of event is tested first because only some kinds carry the other fields, and
    // reading a missing key of a const JSON object is not allowed.
    if (e["ev"] == "log" && e["line"] == "savegame")
      out.push_back(tick + "savegame " + std::to_string(++saves));
    if (e["ev"] == "screen" && !e["label"].is_null())
      out.push_back(tick + "screen " + e["label"].get<std::string>());
    if (e["ev"] != "ad") continue;
    std::string s = tick + e["op"].get<std::string>();
    // The listed order, not the order in the JSON, decides the text, and fields an event lacks are
    // skipped. An interstitial therefore reads as op, unit, autoShow. Strings are added bare,
    // other values as JSON, such as true.
    for (const char* field : {"answer", "unit", "size", "halign", "valign", "visible", "autoShow"})
      if (e.contains(field))
        s += " " + (e[field].is_string() ? e[field].get<std::string>() : e[field].dump());
    out.push_back(s);
  }
  return out;
}

// The events from the first one starting with `from` on, `count` of them.
std::vector<std::string> slice(const std::vector<std::string>& events, const std::string& from,
                               std::size_t count) {
  // Searches anywhere in the event, as each one begins with its tick number. The end is clamped,
  // so fewer than `count` events come back when the list runs out.
  for (std::size_t i = 0; i < events.size(); ++i)
    if (events[i].find(from) != std::string::npos)
      return {events.begin() + long(i), events.begin() + long(std::min(events.size(), i + count))};
  return {};
}

int countOf(const std::vector<std::string>& events, const std::string& what) {
  int n = 0;
  // Adds 1 for an event that contains the text, however often it occurs in it.
  for (const std::string& e : events) n += e.find(what) != std::string::npos;
  return n;
}

}  // namespace

TEST(AdTrace, DemoServiceSetUpAndTheFirstInterstitialRightAfterTheFortiethSave) {
  const apptest::Run r =
      apptest::runQuibblo("--seed 3 --ads demo", revealsScript(40) + "ticks 200\nstate\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto events = adEvents(r.trace);
  const std::vector<std::string> start = {
      "0 supported true",       "0 init " + kBanner,  "0 banner smart center top",
      "0 bannerVisible false",  "33 screen loaddata", "33 screen home",
      "33 bannerVisible false", "70 savegame 1",
  };
  EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + long(start.size())), start);
  EXPECT_EQ(countOf(events, "interstitial"), 1);
  const auto last = slice(events, "savegame 40", 2);
  ASSERT_EQ(last.size(), 2u);
  // Takes the tick of the save, up to the first space, so the comparison below demands the same
  // tick as well as the next place in the list.
  const std::string tick = last[0].substr(0, last[0].find(' '));
  EXPECT_EQ(last[1], tick + " interstitial " + kInterstitial + " true")
      << "the request follows the 40th save";
  // The state event is the last but one line, because one more event follows it at the end of the
  // run.
  const auto state = nlohmann::json::parse(r.trace[r.trace.size() - 2]);
  EXPECT_EQ(state["app"], 2) << "the demo service never fails by itself";
  EXPECT_EQ(state["showad"], 29);
}

// Runs 41 reveals, one beyond the 40 saves after which the demo service is asked for an
// interstitial, so a request that was still going to come would show up.
TEST(AdTrace, FailingServiceReportsDuringTheOpeningAndNothingIsAskedAfter) {
  const apptest::Run r = apptest::runQuibblo(
      "--ads demo-fail", revealsScript(41) + "click bottombar.optionsbt\nstate\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto events = adEvents(r.trace);
  // Four events in a row are compared, so the gap matters: the failure at tick 3 precedes the home
  // screen, and no second bannerVisible follows at tick 33.
  EXPECT_EQ(slice(events, "bannerVisible", 4),
            (std::vector<std::string>{"0 bannerVisible false", "3 failure", "33 screen loaddata",
                                      "33 screen home"}));
  // The single hit is the bannerVisible of tick 0, which leaves no interstitial at all.
  EXPECT_EQ(countOf(events, "interstitial") + countOf(events, "bannerVisible"), 1);
  EXPECT_EQ(nlohmann::json::parse(r.trace[r.trace.size() - 2])["app"], 1);
}

// A script's failure report reaches the game whatever the service, and only a listening game
// reacts.
TEST(AdTrace, ScriptedFailureReport) {
  struct Case {
    const char* ads;
    std::vector<std::string> expected;
    int app;
  };
  const Case cases[] = {
      {"none",
       {"0 supported false", "33 screen loaddata", "33 screen home", "45 failure",
        "45 screen options"},
       1},
      {"demo",
       {"0 supported true", "0 init " + kBanner, "0 banner smart center top",
        "0 bannerVisible false", "33 screen loaddata", "33 screen home", "33 bannerVisible false",
        "45 failure", "45 screen options"},
       1},
  };
  for (const Case& c : cases) {
    // No ticks pass between the report and the click, so both events carry tick 45 and only their
    // order shows that the failure came first. The whole list is compared, so a banner call caused
    // by the options screen would fail the test.
    const apptest::Run r =
        apptest::runQuibblo(std::string("--ads ") + c.ads,
                            "click opening\nticks 45\nadfail\nclick bottombar.optionsbt\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(adEvents(r.trace), c.expected) << c.ads;
    EXPECT_EQ(nlohmann::json::parse(r.trace[r.trace.size() - 2])["app"], c.app) << c.ads;
  }
}
