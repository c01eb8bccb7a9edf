// The test build stops at the faults it claims to catch, instead of carrying on with a wrong value.

#include <gtest/gtest.h>

#include "harness.h"

TEST(BuildChecks, ANumberedFamilyRefusesAnIndexPastItsEnd) {
  gametest::Game g;
  EXPECT_DEATH(g.game.c[401] = 1, "n <= N");
  EXPECT_DEATH(g.game.totalpulls[0] = 1, "n >= 1");
}

TEST(BuildChecks, AFloatThatDoesNotFitItsIntegerIsAnError) {
  volatile double huge = 1e300;
  EXPECT_DEATH(static_cast<void>(static_cast<int>(huge)), "outside the range");
}
