/*
 * Moves a stage between labelled screens and checks when a requested change happens and which
 * clips survive it. A request made inside a routine waits until that routine has returned, then
 * the entry routine for the new label runs and may request another screen. Clips whose frame span
 * covers both screens stay the same objects; the others are discarded.
 */
#include <gtest/gtest.h>

#include "fixture.h"

using stagetest::Fixture;

namespace {

// boot (1), load (5), home (9); "bar" is shared by load and home, "logo" belongs to boot.
const char* kScreens = R"({"symbols": {
  "main": {"frames": 12, "labels": {"load": 5, "home": 9}, "stops": [1],
    "elements": [
      {"name": "logo", "symbol": "thing", "from": 1, "to": 4},
      {"name": "bar", "symbol": "thing", "from": 5, "to": 12},
      {"name": "homebutton", "symbol": "thing", "from": 9, "to": 12}]},
  "thing": {"frames": 3, "stops": [1, 2, 3], "elements": [{"shape": {"w": 50, "h": 50}}]}
}})";

struct Game {
  stage::Stage* stage;
  std::vector<std::string> log;
  // Logs the frame to show that the main clip has already moved when the entry runs. "load goes
  // on" must come before the entry for "home", since the request waits for this call to end.
  void enter(std::string_view label) {
    log.push_back("enter " + std::string(label) + " on frame " +
                  std::to_string(stage->root().currentFrame()));
    if (label == "load") {
      stage->requestScreen("home");
      log.push_back("load goes on");
    }
  }
  void leaveBoot() {
    stage->requestScreen("load");
    // The request is still pending here, so the frame logged is the old one.
    log.push_back("still on frame " + std::to_string(stage->root().currentFrame()));
  }
  void sameScreen() { stage->requestScreen("home"); }
};

}  // namespace

TEST(Screens, RequestIsCarriedOutAfterTheRoutineAndChainsThroughEntries) {
  Fixture f(kScreens);
  Game g{&f.stage, {}};
  f.stage.setScreenEntry([&](std::string_view label) { g.enter(label); });
  f.stage.start();
  f.stage.root().stop();

  stage::Event e;
  f.stage.invoke(stage::handler<&Game::leaveBoot>(&g), e);
  EXPECT_EQ(g.log, (std::vector<std::string>{"still on frame 1", "enter load on frame 5",
                                             "load goes on", "enter home on frame 9"}));
  EXPECT_EQ(f.stage.screenLabel(), "home");
  EXPECT_EQ(f.stage.find("logo"), nullptr);
  ASSERT_NE(f.stage.find("homebutton"), nullptr);
}

TEST(Screens, SharedElementsStayAndTheSameScreenDoesNothing) {
  Fixture f(kScreens);
  Game g{&f.stage, {}};
  f.stage.setScreenEntry([&](std::string_view label) { g.enter(label); });
  f.stage.start();
  // The entry for "load" requests "home", so the stage is on "home" when run returns.
  f.stage.run([&] { f.stage.requestScreen("load"); });
  stage::Clip* bar = f.stage.find("bar");
  stage::Clip* button = f.stage.find("homebutton");
  // A mark on the clip: if it were rebuilt, it would not still be on frame 3.
  bar->gotoAndStop(3);
  g.log.clear();

  stage::Event e;
  f.stage.invoke(stage::handler<&Game::sameScreen>(&g), e);
  EXPECT_TRUE(g.log.empty()) << "no entry routine runs for the screen already shown";
  EXPECT_EQ(f.stage.find("homebutton"), button);
  EXPECT_EQ(f.stage.find("bar"), bar);
  EXPECT_EQ(bar->currentFrame(), 3);
}

TEST(Screens, HandlersOfDiscardedElementsDoNotRunAfterAScreenChange) {
  Fixture f(kScreens);
  f.stage.setScreenEntry([](std::string_view) {});
  f.stage.start();
  // The entry routine is empty here, so nothing chains on from "home".
  f.stage.run([&] { f.stage.requestScreen("home"); });
  struct Leave {
    stage::Stage* stage;
    int calls = 0;
    void onRelease() {
      ++calls;
      stage->requestScreen("load");
    }
  } leave{&f.stage};
  // Bound on the button and on the main clip: the button's handler changes the screen first,
  // the bubbling goes on to the main clip, which is still there.
  f.stage.find("homebutton")->on(stage::EventType::Release, stage::handler<&Leave::onRelease>(&leave));
  f.stage.root().on(stage::EventType::Release, stage::handler<&Leave::onRelease>(&leave));
  // The point lies on both "bar" and "homebutton"; the button is listed later, so it is on top and
  // takes the release.
  f.stage.release({10, 10});
  EXPECT_EQ(f.stage.screenLabel(), "load");
  // The second call requests "load" again, which changes nothing more.
  EXPECT_EQ(leave.calls, 2);
  EXPECT_EQ(f.stage.find("homebutton"), nullptr);
}
