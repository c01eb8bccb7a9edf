/*
 * Checks how the stage handles events from outside the game's own flow: focus changes, hardware
 * keys and presses anywhere on the screen. A focus loss stops the ticks and the sounds, and the
 * return restarts music according to the screen, the current track and the music setting. The
 * ripple tests follow one clip that is moved to the finger, restarted and raised to the top
 * without taking the press from what lies beneath.
 */
#include <gtest/gtest.h>

#include "harness.h"

using gametest::Game;

TEST(Focus, LostFreezesTheOpeningAndRegainedGoesOnWithoutMusic) {
  Game g;
  g.ticks(5);
  stage::Clip* opening = g.stage.find("opening");
  // Taken before the loss, so that the frame can be compared both while frozen and one tick after
  // the return.
  const int frame = opening->currentFrame();
  g.stage.focusLost();
  EXPECT_EQ(g.device.frameRate(), 0);
  const auto ticksBefore = g.stage.tickCount();
  g.ticks(50);
  EXPECT_EQ(g.stage.tickCount(), ticksBefore) << "no tick while in the background";
  EXPECT_EQ(opening->currentFrame(), frame);
  // Reading the plays also empties the list, so the check after the return sees nothing that
  // started earlier.
  g.plays();
  g.stage.focusRegained();
  EXPECT_EQ(g.device.frameRate(), 24);
  EXPECT_EQ(g.plays(), std::vector<std::string>{}) << "nothing restarts on the boot screen";
  g.ticks(1);
  EXPECT_EQ(opening->currentFrame(), frame + 1);
}

TEST(Focus, EveryChannelStopsAndTheCurrentTrackRestartsFromHomeOn) {
  Game g;
  g.toHome();
  g.drawOnce();  // a click, a star sound, a voice line and the music are all sounding
  g.audio.clear();
  g.stage.focusLost();
  // The click is a one-shot effect and has no stop of its own in this count; adding the
  // comparison's bool counts the stop operations.
  int stops = 0;
  for (const auto& op : g.audio.ops()) stops += op.kind == platform::SoundOp::Kind::Stop;
  EXPECT_EQ(stops, 3) << "the music, the star sound and the voice line";
  g.audio.clear();
  g.stage.focusRegained();
  // The draw was not given fixed numbers, so it may have been a six-star; playdub then says which
  // of the two tracks must come back.
  EXPECT_EQ(g.plays(), (std::vector<std::string>{g.game.playdub == 2 ? "music:dubstepx" : "music:menux"}));
  EXPECT_EQ(g.game.musicplay, 2);

  // Set by hand to cover the other track whatever the draw above gave: the return chooses by
  // playdub, not by what sounded last.
  g.game.playdub = 2;
  g.stage.focusLost();
  g.stage.focusRegained();
  EXPECT_EQ(g.plays(), (std::vector<std::string>{"music:dubstepx"}));

  g.game.mutemusic = 2;
  g.stage.focusLost();
  g.stage.focusRegained();
  EXPECT_EQ(g.plays(), std::vector<std::string>{}) << "music off: silence after the return";
}

TEST(Focus, OverlayIsHiddenOnBothChanges) {
  Game g;
  g.toHome();
  // Frame 2 stands for a visible overlay and frame 1 for a hidden one. It is shown again before
  // the return, because otherwise the loss alone would satisfy the second check.
  g.stage.find("adload")->gotoAndStop(2);
  g.stage.focusLost();
  EXPECT_EQ(g.stage.find("adload")->currentFrame(), 1);
  g.stage.find("adload")->gotoAndStop(2);
  g.stage.focusRegained();
  EXPECT_EQ(g.stage.find("adload")->currentFrame(), 1);
}

TEST(Keys, BackAndMenuAreSwallowedOnEveryScreen) {
  Game g;
  // One game walks through the three screens in this order; the empty label is the boot screen,
  // before home has been reached. Options can be opened only once home is there.
  for (const char* screen : {"", "home", "options"}) {
    if (std::string(screen) == "home") g.toHome();
    if (std::string(screen) == "options") g.click("bottombar.optionsbt");
    // The release is checked as well as the press: a key swallowed on the way down must not get
    // through on the way up.
    for (bool down : {true, false}) {
      EXPECT_TRUE(g.stage.key(stage::KeyCode::Back, down));
      EXPECT_TRUE(g.stage.key(stage::KeyCode::Menu, down));
      EXPECT_FALSE(g.stage.key(stage::KeyCode::Other, down));
    }
    EXPECT_EQ(g.stage.screenLabel(), screen);
  }
}

TEST(Ripple, EveryPressPlaysItAtThePointAndPassesThrough) {
  Game g;
  g.toHome();
  const stage::Point p = g.centre("gachabt");
  g.stage.press(p);
  stage::Clip* ripple = g.stage.find("gocir");
  ASSERT_NE(ripple, nullptr);
  EXPECT_EQ(g.game.gachapart, 2) << "the summon button beneath got the press";
  EXPECT_EQ(ripple->currentFrame(), 1);
  EXPECT_TRUE(ripple->isPlaying());
  EXPECT_DOUBLE_EQ(ripple->transform().x, p.x);
  EXPECT_DOUBLE_EQ(ripple->transform().y, p.y);
  // Later children are drawn over earlier ones, so the last child is the topmost.
  EXPECT_EQ(g.stage.root().children().back(), ripple) << "raised above everything";
  g.ticks(40);
  EXPECT_FALSE(ripple->isPlaying()) << "its animation ends by itself";
  // A press on nothing still ripples, once per press however often home was entered.
  g.game.enterHome();
  g.game.enterHome();
  g.stage.press({5, 5});
  // The same clip starts over from its first frame, although its earlier run had ended.
  EXPECT_EQ(ripple->currentFrame(), 1);
  EXPECT_DOUBLE_EQ(ripple->transform().x, 5);
}

// The ripple is one element of every screen from the load screen on: a tap that changes the screen
// goes on rippling where the finger was.
TEST(Ripple, ATapThatChangesTheScreenKeepsItsRipple) {
  Game g;
  g.toHome();
  for (const char* button : {"bottombar.collectionbt", "bottombar.optionsbt", "bottombar.gachabt"}) {
    // Read before the click, since the button may be gone or elsewhere once the screen has
    // changed.
    const stage::Point p = g.centre(button);
    g.click(button);
    stage::Clip* ripple = g.stage.find("gocir");
    ASSERT_NE(ripple, nullptr);
    EXPECT_DOUBLE_EQ(ripple->transform().x, p.x) << button;
    EXPECT_DOUBLE_EQ(ripple->transform().y, p.y) << button;
    EXPECT_TRUE(ripple->isPlaying()) << button;
    EXPECT_EQ(g.stage.root().children().back(), ripple) << button;
  }
}
