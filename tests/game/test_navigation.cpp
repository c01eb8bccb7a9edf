/*
 * Drives the bottom bar as a player would and checks screen, sound and the music request after
 * each tap. From a settled home the bar changes screens with one click sound, while a running draw
 * blocks it altogether. The summon tab on home is a special case: it resets the music request but
 * leaves the revealed character in place.
 */
#include <gtest/gtest.h>

#include "harness.h"

using gametest::Game;

TEST(Navigation, BottomBarMovesBetweenTheThreeScreens) {
  Game g;
  g.toHome();
  g.plays();
  struct Step {
    const char* button;
    const char* screen;
    game::Int mapx;
  };
  // Options is tapped twice in a row: the second tap stays on the screen, yet still clicks and
  // leaves musicplay at 1.
  for (const Step s : {Step{"bottombar.collectionbt", "collection", 4}, {"bottombar.optionsbt", "options", 5},
                       {"bottombar.optionsbt", "options", 5}, {"bottombar.gachabt", "home", 3}}) {
    g.click(s.button);
    EXPECT_EQ(g.stage.screenLabel(), s.screen) << s.button;
    EXPECT_EQ(g.game.mapx, s.mapx);
    EXPECT_EQ(g.game.musicplay, 1);
    EXPECT_EQ(g.plays(), (std::vector<std::string>{"sfx:clicksfx"})) << "the menu track plays on";
  }
}

TEST(Navigation, LeavingHomeAfterASixStarBringsTheMenuTrackBack) {
  Game g;
  g.toHome();
  g.random.draw(100, 0, 10, 1, 26);
  g.drawOnce();
  EXPECT_EQ(g.game.playdub, 2);
  g.plays();
  g.click("bottombar.collectionbt");
  EXPECT_EQ(g.plays(), (std::vector<std::string>{"sfx:clicksfx", "music:menux"}));
  EXPECT_EQ(g.game.musicplay, 1);
  EXPECT_EQ(g.game.playdub, 1);
}

TEST(Navigation, BottomBarDoesNothingWhileADrawRuns) {
  Game g;
  g.toHome();
  g.press("gachabt");
  g.plays();
  // The bound ends the loop if the draw never reaches step 4; until then both tabs are tried on
  // each tick, in steps 2 and 3.
  for (int tick = 0; tick < 60 && g.game.gachapart != 4; ++tick) {
    const game::Int step = g.game.gachapart;
    ASSERT_TRUE(step == 2 || step == 3) << step;
    g.click("bottombar.optionsbt");
    g.click("bottombar.gachabt");
    EXPECT_EQ(g.stage.screenLabel(), "home");
    g.ticks(1);
  }
  for (const std::string& p : g.plays()) EXPECT_NE(p, "sfx:clicksfx") << "not even a click";
}

TEST(Navigation, SummonTabOnHomeKeepsTheRevealedCharacter) {
  Game g;
  g.toHome();
  g.drawOnce();
  stage::Clip* reveal = g.stage.find("revealx");
  // Set away from 1 so that the tab's own write to musicplay can be seen.
  g.game.musicplay = 2;
  g.plays();
  g.click("bottombar.gachabt");
  EXPECT_EQ(g.plays(), (std::vector<std::string>{"sfx:clicksfx"}));
  EXPECT_EQ(g.game.musicplay, 1);
  EXPECT_EQ(g.game.gachapart, 4) << "home was not entered again";
  EXPECT_EQ(g.stage.find("revealx"), reveal);
  EXPECT_EQ(reveal->currentFrame(), 15);
}
