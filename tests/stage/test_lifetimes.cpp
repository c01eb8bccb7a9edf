// Clips and handlers whose owner goes away while game code is still running: nothing may touch a
// freed clip, and nothing bound by a discarded clip may run again.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fixture.h"

using stagetest::Fixture;

namespace {

// main frame 1 holds "bomb" (and "keeper" on both frames); frame 2 has no bomb.
const char* kTwoFrames = R"({"symbols": {
  "main": {"frames": 2, "stops": [1, 2], "labels": {"empty": 2},
    "elements": [{"name": "bomb", "symbol": "bomb", "from": 1, "to": 1},
                 {"name": "keeper", "symbol": "plain"}]},
  "bomb": {"frames": 4, "class": "bomb", "elements": [{"shape": {"w": 50, "h": 50}}]},
  "plain": {"frames": 2}
}})";

// At frame 3 the bomb moves the main clip to a frame without it; the script that follows it on the
// same frame must not run.
struct SelfDiscard : stage::ClipBehaviour {
  SelfDiscard(stage::Clip& c, std::vector<std::string>& log) : clip(c), log(log) {
    clip.addFrameScript(3, stage::handler<&SelfDiscard::leave>(this));
    clip.addFrameScript(3, stage::handler<&SelfDiscard::after>(this));
  }
  void leave() {
    log.push_back("leave");
    clip.stage().root().gotoAndStop("empty");
  }
  void after() { log.push_back("after"); }
  stage::Clip& clip;
  std::vector<std::string>& log;
};

// Binds display-wide listeners for the whole time it exists, and never unbinds them itself.
struct Listening : stage::ClipBehaviour {
  Listening(stage::Clip& c, std::vector<std::string>& log) : clip(c), log(log) {
    stage::Stage& s = clip.stage();
    s.on(stage::EventType::Tick, stage::handler<&Listening::heard>(this));
    s.on(stage::EventType::Press, stage::handler<&Listening::heard>(this));
    s.on(stage::EventType::FocusLost, stage::handler<&Listening::heard>(this));
    s.on(stage::EventType::KeyDown, stage::handler<&Listening::heard>(this));
  }
  void heard() { log.push_back(clip.name() + " heard"); }
  stage::Clip& clip;
  std::vector<std::string>& log;
};

}  // namespace

TEST(Lifetimes, AFrameScriptDiscardingItsOwnClipOutsideAnyRoutine) {
  Fixture f(kTwoFrames);
  std::vector<std::string> log;
  f.stage.registerClass("bomb",
                        [&](stage::Clip& c) { return std::make_unique<SelfDiscard>(c, log); });
  f.stage.start();
  stage::Clip* bomb = f.stage.find("bomb");
  bomb->gotoAndStop(3);  // straight from the outside, as a test or a tool would
  EXPECT_EQ(log, (std::vector<std::string>{"leave"}));
  EXPECT_EQ(f.stage.find("bomb"), nullptr);
  EXPECT_EQ(f.stage.root().currentFrame(), 2);
}

TEST(Lifetimes, DisplayWideListenersOfADiscardedClipGoWithIt) {
  Fixture f(kTwoFrames);
  std::vector<std::string> log;
  f.stage.registerClass("bomb",
                        [&](stage::Clip& c) { return std::make_unique<Listening>(c, log); });
  f.stage.start();
  f.stage.tick();
  EXPECT_EQ(log, (std::vector<std::string>{"bomb heard"}));
  log.clear();

  f.stage.root().gotoAndStop("empty");
  f.stage.tick();
  f.stage.press({10, 10});
  f.stage.focusLost();
  f.stage.key(stage::KeyCode::Back, true);
  EXPECT_TRUE(log.empty()) << "the bomb is gone, and so are its listeners";
}

namespace {

// Two tick listeners: the first discards the clip that bound the second, in the same tick.
struct Discarder {
  stage::Stage* stage;
  void onTick() { stage->root().gotoAndStop("empty"); }
};

}  // namespace

TEST(Lifetimes, AListenerUnboundEarlierInTheSameTickDoesNotRun) {
  Fixture f(kTwoFrames);
  std::vector<std::string> log;
  Discarder d{&f.stage};
  f.stage.on(stage::EventType::Tick, stage::handler<&Discarder::onTick>(&d));
  f.stage.registerClass("bomb",
                        [&](stage::Clip& c) { return std::make_unique<Listening>(c, log); });
  f.stage.start();
  f.stage.tick();
  EXPECT_TRUE(log.empty());
}

TEST(Lifetimes, BindingsTheRuntimeCannotHonourAreRefused) {
  Fixture f(kTwoFrames);
  f.stage.start();
  std::vector<std::string> log;
  stagetest::Tagged t{&log, "x"};
  stage::Clip* keeper = f.stage.find("keeper");
  struct Case {
    const char* what;
    std::function<void()> bind;
    const char* message;
  };
  const Case cases[] = {
      {"display-wide click", [&] { f.stage.on(stage::EventType::Click, t.handler()); }, "Click"},
      {"tick on a clip", [&] { keeper->on(stage::EventType::Tick, t.handler()); }, "Tick"},
      {"focus on a clip", [&] { keeper->on(stage::EventType::FocusLost, t.handler()); },
       "FocusLost"},
      {"key on a clip", [&] { keeper->on(stage::EventType::KeyUp, t.handler()); }, "KeyUp"},
  };
  for (const Case& c : cases) {
    try {
      c.bind();
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const std::logic_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
  f.stage.press({10, 10});
  f.stage.release({10, 10});
  f.stage.tick();
  EXPECT_TRUE(log.empty()) << "nothing refused was bound after all";
}

namespace {

// Two screens whose entry routines send the player back and forth for ever.
struct PingPong {
  stage::Stage* stage;
  int entries = 0;
  void enter(std::string_view label) {
    ++entries;
    stage->requestScreen(label == "a" ? "b" : "a");
  }
};

}  // namespace

TEST(Lifetimes, ScreensThatKeepRequestingEachOtherStopWithAnError) {
  Fixture f(
      R"({"symbols": {"main": {"frames": 3, "labels": {"a": 2, "b": 3}, "stops": [1, 2, 3]}}})");
  PingPong p{&f.stage};
  f.stage.setScreenEntry([&](std::string_view label) { p.enter(label); });
  f.stage.start();
  try {
    f.stage.requestScreen("a");
    ADD_FAILURE() << "the chain of entries did not stop";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("screen"), std::string::npos) << e.what();
  }
  EXPECT_LE(p.entries, 100);
  p.entries = 0;
  f.stage.setScreenEntry([&](std::string_view) { ++p.entries; });
  const std::string other = f.stage.screenLabel() == "b" ? "a" : "b";
  f.stage.requestScreen(other);
  EXPECT_EQ(f.stage.screenLabel(), other) << "the stage works on after the error";
  EXPECT_EQ(p.entries, 1);
}
