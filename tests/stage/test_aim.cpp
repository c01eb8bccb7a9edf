#include <gtest/gtest.h>

#include "fixture.h"
#include "stage/aim.h"

namespace {

// "top" lies above the left half of "under"; "ripple" is hidden; "empty" has no art at all.
const char* kPanel = R"({"symbols": {
  "main": {"frames": 1, "elements": [
    {"name": "panel", "symbol": "panel"},
    {"name": "ripple", "symbol": "button"},
    {"name": "empty", "symbol": "nothing"}]},
  "panel": {"elements": [
    {"shape": {"w": 400, "h": 400, "fill": "#ffffff"}},
    {"name": "under", "symbol": "button"},
    {"name": "top", "symbol": "button", "keys": [{"frame": 1, "x": 50}]}]},
  "button": {"elements": [{"name": "face", "symbol": "face"}]},
  "face": {"elements": [{"shape": {"w": 100, "h": 100, "fill": "#ff0000"}}]},
  "nothing": {"elements": []}
}})";

}  // namespace

TEST(Aim, InputGoesToTheCentreAndHitTestingDecidesWhatTakesIt) {
  stagetest::Fixture f(kPanel);
  f.stage.start();
  f.stage.find("ripple")->setVisible(false);
  struct Case {
    const char* path;
    stage::Point point;  // when it can be aimed at
    const char* fault;
    const char* note = "";
  };
  const Case cases[] = {
      {"panel.top", {100, 50}, ""},
      {"panel", {200, 200}, ""},
      {"panel.top.face", {100, 50}, ""},
      {"panel.under", {50, 50}, "", "element \"panel.under\" is covered at its centre by \"panel.top.face\": the input goes there"},
      {"ripple", {50, 50}, "", "element \"ripple\" is hidden: the input goes to what lies there"},
      {"ripple.face", {50, 50}, "", "element \"ripple.face\" is hidden: the input goes to what lies there"},
      {"empty", {}, "element \"empty\" shows nothing to hit"},
      {"panel.side", {}, "no element \"panel.side\" on this screen"},
      // A short name stands for the one element whose path ends with it.
      {"top", {100, 50}, "", "element \"top\" taken as \"panel.top\""},
      {"top.face", {100, 50}, "", "element \"top.face\" taken as \"panel.top.face\""},
      {"under", {50, 50}, "", "element \"under\" taken as \"panel.under\"; element \"under\" is covered at its centre by \"panel.top.face\": the input goes there"},
      {"face", {}, "no element \"face\" on this screen; name one of \"panel.under.face\", \"panel.top.face\", \"ripple.face\""},
      {"op", {}, "no element \"op\" on this screen"},
      // An empty part of a path names nothing, not the clip before it nor an unnamed child.
      {"panel.", {}, "no element \"panel.\" on this screen"},
      {"panel..", {}, "no element \"panel..\" on this screen"},
      {".panel", {}, "no element \".panel\" on this screen"},
      {".", {}, "no element \".\" on this screen"},
      // A message quotes a short excerpt of what it was given.
      {"panel.qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq", {}, "no element \"panel.qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq...\" on this screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const stage::Aim aim = stage::aimAt(f.stage, c.path);
    EXPECT_EQ(aim.fault, c.fault);
    EXPECT_EQ(aim.note, c.note);
    if (*c.fault) continue;
    EXPECT_DOUBLE_EQ(aim.point.x, c.point.x);
    EXPECT_DOUBLE_EQ(aim.point.y, c.point.y);
  }
}
