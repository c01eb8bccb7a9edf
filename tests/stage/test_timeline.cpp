/*
 * Checks how a stage of nested clips moves through its frames: which children a frame change
 * keeps, creates or discards, when frame scripts and tick handlers run, and when the display
 * versions change. Each test builds a Fixture from a JSON description of symbols, adds classes or
 * handlers if it needs them, starts the stage, then drives it by jumping clips or calling tick().
 * Behaviours bind their scripts in their constructors, so a class has to be registered before
 * start() creates the clips that use it. Results are read back from the clips or from a log of
 * strings shared with the handlers, where the order of entries is the order of the calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fixture.h"

using stagetest::Fixture;
using stagetest::Tagged;

namespace {

// main: a never-playing clip; "anim" lives on main frames 1-3, "late" on 2-3, "gone" on 1 only.
const char* kTimeline = R"({"symbols": {
  "main": {"frames": 3, "stops": [1, 2, 3], "labels": {"two": 2},
    "elements": [
      {"name": "anim", "symbol": "anim", "keys": [{"frame": 1, "x": 0}, {"frame": 3, "x": 100}]},
      {"name": "late", "symbol": "anim", "from": 2, "to": 3},
      {"name": "gone", "symbol": "anim", "from": 1, "to": 1}]},
  "anim": {"frames": 5, "labels": {"end": 4}, "stops": [5],
    "elements": [{"name": "kid", "symbol": "leaf", "from": 2, "to": 4},
                 {"name": "t", "text": {"w": 10, "h": 10, "text": "hi"}}]},
  "leaf": {"frames": 2}
}})";

}  // namespace

// A jump from main frame 1 to 2 covers three cases at once: "anim" spans both frames, "gone" ends
// at 1, and "late" begins at 2.
TEST(Timeline, FrameChangeKeepsDiscardsAndCreatesChildren) {
  Fixture f(kTimeline);
  f.stage.start();
  stage::Clip& root = f.stage.root();
  stage::Clip* anim = root.child("anim");
  stage::Clip* gone = root.child("gone");
  ASSERT_TRUE(anim && gone);
  EXPECT_EQ(root.child("late"), nullptr);
  // Frame 3, the text and the hidden state all differ from what a newly created clip has, so a
  // clip that was recreated instead of kept would show up in the checks below.
  anim->gotoAndStop(3);
  anim->setText("kept");
  anim->setVisible(false);

  // Inside a routine, so that the discarded "gone" is still allocated to be asked.
  f.stage.run([&] {
    // The label "two" resolves to frame 2.
    root.gotoAndStop("two");
    EXPECT_EQ(root.currentFrame(), 2);
    EXPECT_EQ(root.child("anim"), anim) << "an element spanning both frames is the same object";
    EXPECT_EQ(anim->currentFrame(), 3);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(anim->visible());
    EXPECT_EQ(anim->text(), "kept");
    // The keys put x at 0 on frame 1 and 100 on frame 3, so frame 2 lies halfway: 0 + 100 * (2 -
    // 1) / (3 - 1) = 50.
    EXPECT_DOUBLE_EQ(anim->transform().x, 50) << "kept children take the timeline's transform";
    EXPECT_FALSE(gone->alive());
    EXPECT_EQ(root.child("gone"), nullptr);
    stage::Clip* late = root.child("late");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->currentFrame(), 1);
    EXPECT_TRUE(late->isPlaying()) << "new children start at frame 1, playing";
    EXPECT_EQ(late->child("t")->text(), "hi");
  });
}

// Like a ripple that follows the finger: once the game has placed a clip, its parent's timeline
// still keeps it but no longer moves it.
TEST(Timeline, AClipTheGamePlacedStaysWhereItWasPut) {
  Fixture f(kTimeline);
  f.stage.start();
  stage::Clip& root = f.stage.root();
  stage::Clip* anim = root.child("anim");
  root.gotoAndStop(2);
  EXPECT_DOUBLE_EQ(anim->transform().x, 50) << "moved by the timeline until placed";
  // From here the clip belongs to the game. The timeline would give x = 100 on frame 3 and x = 0
  // back on frame 1, but both later jumps must leave it at 7, 8.
  anim->setPosition(7, 8);
  root.gotoAndStop(3);
  EXPECT_EQ(root.child("anim"), anim);
  EXPECT_DOUBLE_EQ(anim->transform().x, 7);
  EXPECT_DOUBLE_EQ(anim->transform().y, 8);
  root.gotoAndStop(1);
  EXPECT_DOUBLE_EQ(anim->transform().x, 7);
}

TEST(Timeline, JumpsByNumberAndLabelAndToTheSameFrame) {
  Fixture f(kTimeline);
  f.stage.start();
  stage::Clip* anim = f.stage.find("anim");
  std::vector<std::string> log;
  Tagged four{&log, "4"};
  anim->addFrameScript(4, four.handler());

  // "end" is frame 4, so this arrival runs the script bound above and creates "kid", which spans
  // frames 2 to 4.
  anim->gotoAndPlay("end");
  EXPECT_EQ(anim->currentFrame(), 4);
  EXPECT_TRUE(anim->isPlaying());
  stage::Clip* kid = anim->child("kid");
  ASSERT_NE(kid, nullptr);
  // Moves the child off frame 1, so that a recreated "kid" could be told from the kept one after
  // the next jump.
  kid->gotoAndStop(2);

  anim->gotoAndStop(4);  // same frame: only the play state changes
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(anim->child("kid"), kid);
  EXPECT_EQ(kid->currentFrame(), 2);
  // A single entry: the second jump to frame 4 is not a new arrival, so the script does not run
  // again.
  EXPECT_EQ(log, (std::vector<std::string>{"4"}));

}

// The same faults run twice. Without a reporter each one throws ArtError at the call; with a
// reporter the message goes there instead and the call carries on with the nearest sensible
// result.
TEST(Timeline, ArtTheClipDoesNotHaveFailsAtOnceOrIsReportedAndSoftened) {
  Fixture f(kTimeline);
  f.stage.start();
  stage::Clip* anim = f.stage.find("anim");
  anim->gotoAndStop(4);
  stage::Clip* kid = f.stage.find("anim.kid");
  std::vector<std::string> log;
  Tagged t{&log, "t"};
  struct Case {
    const char* what;
    // The lambdas capture by reference, so they use whatever "kid" points to when they run, not
    // when the table was built.
    std::function<void()> fault;
    // Matched as a substring of the error, so the full text may hold more than this.
    const char* message;
    int frameAfter;  // with a reporter: the clip's frame after the fault
    bool playingAfter;
  };
  // The last two columns show the softened result, starting from frame 4 and stopped. A frame out
  // of range is clamped, 99 to 5 and 0 to 1. An unknown label leaves the frame at 4 but still
  // applies the play or stop part of the call. Faults on the child, a script or a screen leave
  // "anim" as it was.
  const Case cases[] = {
      {"unknown label, play", [&] { anim->gotoAndPlay("no such label"); }, "anim: no label \"no such label\"", 4, true},
      {"unknown label, stop", [&] { anim->gotoAndStop("nope"); }, "anim: no label \"nope\"", 4, false},
      {"frame past the end", [&] { anim->gotoAndStop(99); }, "anim: frame 99 of 5", 5, false},
      {"frame 0", [&] { anim->gotoAndPlay(0); }, "anim: frame 0 of 5", 1, true},
      {"a nested path", [&] { kid->gotoAndStop(3); }, "anim.kid: frame 3 of 2", 4, false},
      {"a script past the end", [&] { anim->addFrameScript(6, t.handler()); }, "anim: a script for frame 6 of 5", 4, false},
      {"no such screen", [&] { f.stage.requestScreen("nowhere"); }, "no screen \"nowhere\"", 4, false},
  };
  for (const Case& c : cases) {
    anim->gotoAndStop(4);
    // Looked up again for each case because "kid" lives only on frames 2 to 4. The clamped jumps
    // end on frames 5 and 1, which discard it, and the return to 4 creates another object.
    kid = f.stage.find("anim.kid");
    try {
      c.fault();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const stage::ArtError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }

  std::vector<std::string> reported;
  f.stage.setArtFaultReporter([&](const std::string& m) { reported.push_back(m); });
  for (const Case& c : cases) {
    anim->gotoAndStop(4);
    kid = f.stage.find("anim.kid");
    // Cleared after the reset to frame 4, so the count of one below covers the fault alone.
    reported.clear();
    c.fault();
    ASSERT_EQ(reported.size(), 1u) << c.what;
    EXPECT_NE(reported[0].find(c.message), std::string::npos) << c.what << ": " << reported[0];
    EXPECT_EQ(anim->currentFrame(), c.frameAfter) << c.what;
    EXPECT_EQ(anim->isPlaying(), c.playingAfter) << c.what;
  }
  EXPECT_EQ(f.stage.root().currentFrame(), 1) << "an unknown screen is not entered";
}

TEST(Timeline, PlayingClipsWrapAroundAndStopOnArtStopFrames) {
  Fixture f(R"({"symbols": {"main": {"frames": 1, "elements": [
      {"name": "loop", "symbol": "loop"}, {"name": "once", "symbol": "once"}]},
    "loop": {"frames": 3}, "once": {"frames": 3, "stops": [3]}}})");
  f.stage.start();
  stage::Clip* loop = f.stage.find("loop");
  stage::Clip* once = f.stage.find("once");
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    f.stage.tick();
    seen.push_back(loop->currentFrame());
  }
  // Three frames with no stop: 1 advances to 2 and 3, wraps to 1, then goes on to 2. "once"
  // reaches its stop on the second tick and stays at 3 for the other two.
  EXPECT_EQ(seen, (std::vector<int>{2, 3, 1, 2}));
  EXPECT_EQ(once->currentFrame(), 3);
  EXPECT_FALSE(once->isPlaying());
}

namespace {

// A behaviour like the game's clip classes: scripts bound at creation, frame 1 included.
struct Probe : stage::ClipBehaviour {
  // Handlers built separately from the same method and object count as equal, which is why the
  // repeated binding adds nothing. The script for frame 1 also runs for the creation itself, as it
  // is bound while the clip is being made.
  Probe(stage::Clip& c, std::vector<std::string>& log) : clip(c), log(log) {
    clip.addFrameScript(1, stage::handler<&Probe::first>(this));
    clip.addFrameScript(1, stage::handler<&Probe::first>(this));  // twice: still one script
    clip.addFrameScript(3, stage::handler<&Probe::third>(this));
  }
  // Entries read "frame@tick count", so the log shows both which script ran and when.
  void first() { log.push_back("1@" + std::to_string(clip.stage().tickCount())); }
  void third() { log.push_back("3@" + std::to_string(clip.stage().tickCount())); }
  stage::Clip& clip;
  std::vector<std::string>& log;
};

}  // namespace

TEST(Timeline, FrameScriptsRunOnCreationAndOnEveryArrival) {
  Fixture f(R"({"symbols": {"main": {"frames": 1, "elements": [{"name": "p", "symbol": "probe"}]},
    "probe": {"frames": 4, "class": "probe"}}})");
  std::vector<std::string> log;
  f.stage.registerClass("probe", [&](stage::Clip& c) { return std::make_unique<Probe>(c, log); });
  f.stage.start();
  stage::Clip* p = f.stage.find("p");
  ASSERT_NE(dynamic_cast<Probe*>(p->behaviour()), nullptr);
  for (int i = 0; i < 4; ++i) f.stage.tick();
  p->gotoAndStop(3);
  p->gotoAndStop(3);
  // Creation gives 1@0 and two ticks give 3@2. The third tick reaches frame 4, which has no
  // script, and the fourth wraps to 1@4. The first jump to 3 logs 3@4 with the tick count
  // unchanged; the repeated jump logs nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"1@0", "3@2", "1@4", "3@4"}));
}

namespace {

// An egg-like clip: stopped at 1, started at 2 by a press; a script at 4 starts a second clip.
struct Chain : stage::ClipBehaviour {
  // Both clips in the test share this class. When "second" itself reaches frame 4, the same script
  // finds it by name and sends it back to 2.
  explicit Chain(stage::Clip& c) : clip(c) {
    clip.addFrameScript(1, stage::handler<&Chain::rest>(this));
    clip.addFrameScript(4, stage::handler<&Chain::startOther>(this));
  }
  // Runs on creation, so the clip rests at 1 without a stop in its art.
  void rest() { clip.stop(); }
  void startOther() { clip.parent()->child("second")->gotoAndPlay(2); }
  stage::Clip& clip;
};

}  // namespace

TEST(Timeline, ClipsStartedOrJumpedInATickMoveFromTheNextTick) {
  Fixture f(R"({"symbols": {"main": {"frames": 1, "elements": [
      {"name": "first", "symbol": "chain"}, {"name": "second", "symbol": "chain"}]},
    "chain": {"frames": 20, "class": "chain"}}})");
  f.stage.registerClass("chain", [](stage::Clip& c) { return std::make_unique<Chain>(c); });
  f.stage.start();
  stage::Clip* first = f.stage.find("first");
  stage::Clip* second = f.stage.find("second");
  EXPECT_FALSE(first->isPlaying());

  // A jump made between ticks counts as the starting point: the next tick moves the clips on by
  // one, from 2 to 3 and from 10 to 11.
  first->gotoAndPlay(2);  // between ticks, like a press
  second->gotoAndPlay(10);
  f.stage.tick();
  EXPECT_EQ(first->currentFrame(), 3);
  EXPECT_EQ(second->currentFrame(), 11);
  f.stage.tick();
  EXPECT_EQ(first->currentFrame(), 4);
  // "second" comes after "first" in display order; first's script jumped it during this tick.
  EXPECT_EQ(second->currentFrame(), 2);
  f.stage.tick();
  EXPECT_EQ(second->currentFrame(), 3);
  EXPECT_EQ(first->currentFrame(), 5);
  // Three ticks have passed already, so these make 17, and 2 + 17 = 19.
  for (int i = 0; i < 14; ++i) f.stage.tick();
  EXPECT_EQ(first->currentFrame(), 19) << "started at 2, frame 19 after 17 ticks";
}

TEST(Timeline, TickHandlersRunBeforeClipsAdvanceAndBindOnce) {
  Fixture f(R"({"symbols": {"main": {"frames": 1, "elements": [{"name": "a", "symbol": "a"}]},
    "a": {"frames": 9}}})");
  f.stage.start();
  std::vector<std::string> log;
  struct Watch {
    stage::Clip* clip;
    std::vector<std::string>* log;
    // Logs the frame as seen by the handler, which tells whether the clip has moved yet in the
    // current tick.
    void onTick() { log->push_back(std::to_string(clip->currentFrame())); }
  } watch{f.stage.find("a"), &log};
  const stage::Handler h = stage::handler<&Watch::onTick>(&watch);
  f.stage.on(stage::EventType::Tick, h);
  f.stage.on(stage::EventType::Tick, h);
  f.stage.tick();
  f.stage.tick();
  // The handler sees 1 and then 2, the frames before each advance. Two entries for two ticks also
  // show that adding the same handler twice calls it once.
  EXPECT_EQ(log, (std::vector<std::string>{"1", "2"}));
  // One off() is enough even after two on() calls, since only one binding was kept.
  f.stage.off(stage::EventType::Tick, h);
  f.stage.tick();
  EXPECT_EQ(log.size(), 2u);
}

TEST(Timeline, TheDisplayVersionChangesOnlyWithWhatIsShown) {
  Fixture f(kTimeline);
  f.stage.start();
  stage::Clip* anim = f.stage.find("anim");
  // Both children would otherwise play on and change the display during the tick below. The root
  // needs no stop, as its art stops on each frame.
  anim->stop();
  f.stage.find("gone")->stop();
  auto v = f.stage.displayVersion();
  // Compares with the version at the previous call and then remembers the current one, so each
  // call reports only what happened since the last. A skipped call would let one change hide in
  // the next check.
  const auto changes = [&] {
    const auto now = f.stage.displayVersion();
    const bool changed = now != v;
    v = now;
    return changed;
  };
  anim->setVisible(true);
  anim->setText("");
  anim->setPosition(anim->transform().x, anim->transform().y);
  anim->gotoAndStop(1);
  f.stage.tick();
  EXPECT_FALSE(changes()) << "setting what is already there, and a tick with nothing playing";
  anim->setVisible(false);
  EXPECT_TRUE(changes());
  // Frame 2 brings in "kid", so what is shown really differs.
  anim->gotoAndStop(2);
  EXPECT_TRUE(changes());
  f.stage.raiseToTop(*anim);
  EXPECT_TRUE(changes());
}

TEST(Timeline, AChangeBumpsTheSubtreeVersionOfTheClipAndItsAncestorsOnly) {
  Fixture f(kTimeline);
  f.stage.start();
  stage::Clip& root = f.stage.root();
  stage::Clip* anim = f.stage.find("anim");
  stage::Clip* gone = f.stage.find("gone");
  anim->gotoAndStop(2);
  gone->stop();
  stage::Clip* kid = f.stage.find("anim.kid");
  ASSERT_NE(kid, nullptr);
  // Runs a change and returns one letter for each clip whose subtree version moved: r for root, a
  // for "anim", k for "kid", g for "gone". A note is appended if the root's version differs from
  // the stage's display version, as the two must stay equal.
  const auto bumped = [&](const std::function<void()>& change) {
    const std::uint64_t r = root.subtreeVersion(), a = anim->subtreeVersion(),
                        k = kid->subtreeVersion(), g = gone->subtreeVersion();
    change();
    const std::uint64_t v = f.stage.displayVersion();
    return std::string(root.subtreeVersion() != r ? "r" : "") +
           (anim->subtreeVersion() != a ? "a" : "") + (kid->subtreeVersion() != k ? "k" : "") +
           (gone->subtreeVersion() != g ? "g" : "") +
           (root.subtreeVersion() == v ? "" : " root behind the display version");
  };
  EXPECT_EQ(bumped([&] { kid->gotoAndStop(2); }), "rak");
  // "t" is a sibling of "kid" inside "anim", so the change climbs to "anim" and the root without
  // touching "kid".
  EXPECT_EQ(bumped([&] { f.stage.find("anim.t")->setText("new"); }), "ra");
  // Besides the bump, this marks "kid" as placed by the game, which the later jump of "anim" to
  // frame 3 relies on to leave it unmoved.
  EXPECT_EQ(bumped([&] { kid->setPosition(3, 4); }), "rak");
  EXPECT_EQ(bumped([&] { gone->setVisible(false); }), "rg");
  EXPECT_EQ(bumped([&] { f.stage.raiseToTop(*anim); }), "ra");
  EXPECT_EQ(bumped([&] {
              anim->setVisible(true);
              kid->setVisible(true);
            }),
            "")
      << "setting what is already there";
  EXPECT_EQ(bumped([&] { anim->gotoAndStop(3); }), "ra")
      << "kid spans frames 2-4: kept, and left where the game placed it";

  // "anim" was never placed by the game, so the root's timeline still moves it, here to the key at
  // x = 100. The jump also discards "gone", which ends at frame 1, so the lambda above, which
  // reads that pointer, must not be called after it.
  const std::uint64_t before = anim->subtreeVersion();
  root.gotoAndStop(3);
  EXPECT_EQ(anim->transform().x, 100);
  EXPECT_EQ(anim->subtreeVersion(), f.stage.displayVersion()) << "moved by its parent's timeline";
  EXPECT_NE(anim->subtreeVersion(), before);
}

namespace {

// Logs each frame script as "<clip name>@<frame>"; at the frames in `jumpAt` it jumps its own clip
// to `jumpTo` first.
struct Scripted : stage::ClipBehaviour {
  // Two scripts per frame, run in the order they were added: the first may jump the clip away, and
  // the second shows whether the rest of the frame's scripts still ran.
  Scripted(stage::Clip& c, std::vector<std::string>& log) : clip(c), log(log) {
    for (int f = 1; f <= clip.totalFrames(); ++f) {
      clip.addFrameScript(f, stage::handler<&Scripted::arrived>(this));
      clip.addFrameScript(f, stage::handler<&Scripted::after>(this));
    }
  }
  void arrived() {
    log.push_back(clip.name() + "@" + std::to_string(clip.currentFrame()));
    if (clip.currentFrame() == jumpAt) clip.gotoAndStop(jumpTo);
  }
  void after() { log.push_back(clip.name() + " after@" + std::to_string(clip.currentFrame())); }
  stage::Clip& clip;
  std::vector<std::string>& log;
  // Frames count from 1, so a jumpAt of 0 matches none and the clip does not jump until a test
  // sets it.
  int jumpAt = 0, jumpTo = 0;
};

// "kid" exists only on frames 2 and 3 of "parent", so each jump there from frame 1 creates it
// anew. "q" has no class and no stops, and so plays freely without adding to the log.
const char* kOrders = R"({"symbols": {
  "main": {"frames": 1, "elements": [{"name": "p", "symbol": "parent"}, {"name": "q", "symbol": "leaf"}]},
  "parent": {"frames": 3, "class": "scripted", "stops": [1],
    "elements": [{"name": "kid", "symbol": "kid", "from": 2, "to": 3}]},
  "kid": {"frames": 2, "class": "scripted", "stops": [1]},
  "leaf": {"frames": 9}
}})";

}  // namespace

TEST(Timeline, ScriptOrdersOfArrivalsAndJumps) {
  Fixture f(kOrders);
  std::vector<std::string> log;
  f.stage.registerClass("scripted", [&](stage::Clip& c) { return std::make_unique<Scripted>(c, log); });
  f.stage.start();
  EXPECT_EQ(log, (std::vector<std::string>{"p@1", "p after@1"}));

  log.clear();
  stage::Clip* p = f.stage.find("p");
  p->gotoAndStop(2);
  EXPECT_EQ(log, (std::vector<std::string>{"kid@1", "kid after@1", "p@2", "p after@2"}))
      << "a child new on the frame runs its frame-1 scripts before the parent's scripts of that frame";

  // Going back to 1 discards "kid", so the next jump creates it again; the log is cleared
  // afterwards to drop the entries of this arrival.
  p->gotoAndStop(1);
  log.clear();
  static_cast<Scripted*>(p->behaviour())->jumpAt = 3;
  static_cast<Scripted*>(p->behaviour())->jumpTo = 1;
  p->gotoAndStop(3);
  // "kid" is created and logged before the parent's script gets to jump. The jump to 1 runs that
  // frame's scripts inside the call, giving p@1 and p after@1, and on return "p after" for frame 3
  // is skipped.
  EXPECT_EQ(log, (std::vector<std::string>{"kid@1", "kid after@1", "p@3", "p@1", "p after@1"}))
      << "once a script moves its own clip, the rest of that frame's scripts do not run";
  EXPECT_EQ(p->currentFrame(), 1);
}

namespace {

struct Stopper {
  stage::Clip* clip;
  bool playAgain = false;
  // Tick handlers run before clips advance, so what counts for this tick is the play state left at
  // the end of this method.
  void onTick() {
    clip->stop();
    if (playAgain) clip->play();
  }
};

}  // namespace

// A clip stopped by a tick handler stays where it is in that tick; stopped and played again, it
// advances as if nothing happened.
TEST(Timeline, AClipStoppedDuringATickDoesNotAdvanceInIt) {
  Fixture f(kOrders);
  f.stage.start();
  stage::Clip* q = f.stage.find("q");
  Stopper stopper{q};
  f.stage.on(stage::EventType::Tick, stage::handler<&Stopper::onTick>(&stopper));
  f.stage.tick();
  EXPECT_EQ(q->currentFrame(), 1);
  EXPECT_FALSE(q->isPlaying());

  stopper.playAgain = true;
  // The first tick left the clip stopped, so it has to be playing again before the second. The
  // handler then stops and restarts it within the tick, and it still moves from 1 to 2.
  q->play();
  f.stage.tick();
  EXPECT_EQ(q->currentFrame(), 2);
}
