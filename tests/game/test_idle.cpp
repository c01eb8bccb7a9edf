#include <gtest/gtest.h>

#include "harness.h"

using gametest::Game;

// Once the entry fade, the ripple, the arrows' nudges and the button's pulses are over, an idle home shows no change,
// so the display has nothing to redraw.
TEST(Idle, HomeStandsStillUntilThePlayerActs) {
  Game g;
  g.toHome();
  g.ticks(96);
  const auto version = g.stage.displayVersion();
  g.ticks(48);
  EXPECT_EQ(g.stage.displayVersion(), version);
  g.press("gachabt");
  EXPECT_NE(g.stage.displayVersion(), version);
}
