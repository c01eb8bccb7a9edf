/*
 * Builds a small stage of overlapping buttons, sends it presses, releases and keys, and checks
 * which handlers ran and in what order. Handlers write their tag into one shared log, so a single
 * comparison covers the target, the bubbling order and the display-wide handlers that come last.
 * Hit testing and bounds are also checked directly, without handlers. Coordinates matter
 * throughout: "under" spans x 0 to 100 and "top" spans 50 to 150, so x 75 lies in both and x 10
 * only in "under".
 */
#include <gtest/gtest.h>

#include "fixture.h"

using stagetest::Fixture;
using stagetest::Tagged;
using stage::EventType;

namespace {

// Two overlapping buttons in a panel; "top" lies above "under"; both 100x100 at the origin.
const char* kButtons = R"({"symbols": {
  "main": {"frames": 1, "elements": [
    {"name": "panel", "symbol": "panel"},
    {"name": "ripple", "symbol": "button", "keys": [{"frame": 1, "x": 0, "y": 0}]}]},
  "panel": {"elements": [
    {"shape": {"w": 400, "h": 400, "fill": "#ffffff"}},
    {"name": "under", "symbol": "button"},
    {"name": "top", "symbol": "button", "keys": [{"frame": 1, "x": 50}]}]},
  "button": {"elements": [{"shape": {"w": 100, "h": 100, "fill": "#ff0000"}}]}
}})";

// Gives each test its own started stage and an empty log, so bindings and pressed state cannot
// carry over from one test to the next.
struct Input : ::testing::Test {
  Input() : f(kButtons) {
    f.stage.start();
    // "ripple" is listed after "panel", so it lies above both buttons and would take the presses
    // at {75, 10} and {10, 10}. A test that wants it must show it again.
    f.stage.find("ripple")->setVisible(false);
  }
  // A null path binds on the root clip. Any other path must exist, because find gives null for an
  // unknown one and the result is used at once. The handler refers to the Tagged itself, so that
  // object must stay in place while input is sent.
  void bind(const char* path, EventType type, Tagged& t) {
    (path ? f.stage.find(path) : &f.stage.root())->on(type, t.handler());
  }
  Fixture f;
  std::vector<std::string> log;
};

}  // namespace

TEST_F(Input, PressHitsTheTopmostAndBubblesThenDisplayWide) {
  Tagged top{&log, "top"}, under{&log, "under"}, panel{&log, "panel"}, wide{&log, "display"};
  bind("panel.top", EventType::Press, top);
  bind("panel.under", EventType::Press, under);
  bind("panel", EventType::Press, panel);
  f.stage.on(EventType::Press, wide.handler());
  // The second binding of the same handler must add nothing: each press below logs "display" once.
  f.stage.on(EventType::Press, wide.handler());

  f.stage.press({75, 10});  // both buttons cover it; "top" is above
  // "under" also covers the point but is absent: bubbling climbs to parents and does not reach
  // siblings lying beneath.
  EXPECT_EQ(log, (std::vector<std::string>{"top", "panel", "display"}));
  log.clear();
  f.stage.press({10, 10});  // only "under"
  EXPECT_EQ(log, (std::vector<std::string>{"under", "panel", "display"}));
  log.clear();
  f.stage.press({300, 300});  // the panel's own background
  EXPECT_EQ(log, (std::vector<std::string>{"panel", "display"}));
  log.clear();
  f.stage.press({600, 600});  // nothing there: only the display-wide handler
  EXPECT_EQ(log, (std::vector<std::string>{"display"}));
}

TEST_F(Input, HiddenAndInputTransparentElementsLetThePressThrough) {
  Tagged top{&log, "top"}, under{&log, "under"}, ripple{&log, "ripple"};
  bind("panel.top", EventType::Press, top);
  bind("panel.under", EventType::Press, under);
  bind("ripple", EventType::Press, ripple);
  stage::Clip* r = f.stage.find("ripple");
  r->setVisible(true);
  f.stage.press({75, 10});
  EXPECT_EQ(log.front(), "ripple");

  log.clear();
  // The clip stays visible here; with both switches off, neither it nor its content takes the
  // press, which falls to "top".
  r->setMouseEnabled(false);
  r->setMouseChildren(false);
  f.stage.press({75, 10});
  EXPECT_EQ(log.front(), "top");

  log.clear();
  f.stage.find("panel.top")->setVisible(false);
  f.stage.press({75, 10});
  EXPECT_EQ(log.front(), "under");
}

TEST_F(Input, RaisingPutsAnElementAboveItsSiblings) {
  Tagged top{&log, "top"}, under{&log, "under"};
  bind("panel.top", EventType::Press, top);
  bind("panel.under", EventType::Press, under);
  // The order of the children is the stacking order, with the last child on top, so raising moves
  // "under" to the back of the list.
  f.stage.raiseToTop(*f.stage.find("panel.under"));
  f.stage.press({75, 10});
  EXPECT_EQ(log.front(), "under");
  EXPECT_EQ(f.stage.find("panel")->children().back()->name(), "under");
}

TEST_F(Input, ReleaseBubblesAndClickNeedsPressAndReleaseOnTheSameElement) {
  Tagged topUp{&log, "top up"}, topClick{&log, "top click"}, underClick{&log, "under click"},
      panelClick{&log, "panel click"};
  bind("panel.top", EventType::Release, topUp);
  bind("panel.top", EventType::Click, topClick);
  bind("panel.under", EventType::Click, underClick);
  bind("panel", EventType::Click, panelClick);

  f.stage.press({75, 10});
  // The release point differs from the press point but is still on "top", so it counts as a click.
  // Release handlers run before click handlers, and the click then bubbles to the panel.
  f.stage.release({80, 20});
  EXPECT_EQ(log, (std::vector<std::string>{"top up", "top click", "panel click"}));

  log.clear();
  f.stage.press({75, 10});  // press on top, release on under: only the shared parent clicks
  // "top up" is missing as well, because the release is delivered to "under", where it happens.
  f.stage.release({10, 10});
  EXPECT_EQ(log, (std::vector<std::string>{"panel click"}));

  log.clear();
  // The release before this one has used up the earlier press, so only the release handler runs.
  f.stage.release({75, 10});  // a release without a press clicks nothing
  EXPECT_EQ(log, (std::vector<std::string>{"top up"}));
}

TEST_F(Input, BindingTheSameHandlerTwiceRunsItOnce) {
  Tagged top{&log, "top"};
  bind("panel.top", EventType::Release, top);
  bind("panel.top", EventType::Release, top);
  f.stage.release({75, 10});
  EXPECT_EQ(log.size(), 1u);
  // handler() makes a new value on each call, so off has to match by object and method. One off is
  // enough even after two calls to on, and the log stays at one entry.
  f.stage.find("panel.top")->off(EventType::Release, top.handler());
  f.stage.release({75, 10});
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(Input, KeysCanBeCancelled) {
  struct Swallow {
    void onKey(stage::Event& e) {
      if (e.key == stage::KeyCode::Back) e.defaultPrevented = true;
    }
  } swallow;
  f.stage.on(EventType::KeyDown, stage::handler<&Swallow::onKey>(&swallow));
  // key returns true when a handler has set defaultPrevented. For Other the handler runs too but
  // leaves the flag alone, hence false.
  EXPECT_TRUE(f.stage.key(stage::KeyCode::Back, true));
  EXPECT_FALSE(f.stage.key(stage::KeyCode::Other, true));
  EXPECT_FALSE(f.stage.key(stage::KeyCode::Back, false)) << "no handler bound for key up";
}

TEST_F(Input, BoundsAndHitTestFollowTransforms) {
  const stage::Rect b = f.stage.worldBounds(*f.stage.find("panel.top"));
  EXPECT_DOUBLE_EQ(b.x, 50);
  EXPECT_DOUBLE_EQ(b.w, 100);
  // The right edge is 50 + 100 = 150, so 149 is still inside. At 151 both buttons have ended and
  // the panel's background takes the hit.
  EXPECT_EQ(f.stage.hitTest({149, 50}), f.stage.find("panel.top"));
  EXPECT_EQ(f.stage.hitTest({151, 50}), f.stage.find("panel"));
}

TEST_F(Input, AHiddenElementIsMeasuredWhereItWouldShow) {
  stage::Clip* top = f.stage.find("panel.top");
  top->setVisible(false);
  const stage::Rect b = f.stage.worldBounds(*top);
  EXPECT_DOUBLE_EQ(b.x, 50);
  EXPECT_DOUBLE_EQ(b.w, 100);
  // The point is {60, 10}, inside the hidden button's bounds and also inside "under", which ends
  // at 100.
  EXPECT_EQ(f.stage.hitTest({b.x + 10, b.y + 10}), f.stage.find("panel.under")) << "what lies beneath takes it";
}

// An element scaled to nothing, in one direction or both, shows nothing: it takes no press, here
// or anywhere else on the stage.
TEST(InputOnCollapsedArt, AnElementScaledToNothingTakesNoPress) {
  Fixture f(R"({"symbols": {
    "main": {"frames": 1, "elements": [
      {"name": "under", "symbol": "button"},
      {"name": "flat", "symbol": "button", "keys": [{"frame": 1, "x": 300, "y": 300, "scale": 0}]},
      {"name": "thin", "symbol": "button", "keys": [{"frame": 1, "x": 300, "y": 300, "scaleX": 0}]}]},
    "button": {"elements": [{"shape": {"w": 100, "h": 100, "fill": "#ff0000"}}]}
  }})");
  f.stage.start();
  // "flat" and "thin" come later in the list and so lie above "under", yet must not take its hits.
  EXPECT_EQ(f.stage.hitTest({10, 10}), f.stage.find("under"));
  EXPECT_EQ(f.stage.hitTest({300, 300}), nullptr);
  // A zero scale cannot be inverted to map a point back into the button, so a point far from the
  // art is tried as well as its origin.
  EXPECT_EQ(f.stage.hitTest({600, 900}), nullptr);
}
