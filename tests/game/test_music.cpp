/*
 * Follows the music and click channels through the recorded audio operations. The menu track
 * begins with home, is replaced and not doubled on a restart, and obeys the music setting even
 * when that comes from a save. Handles kept in the test show whether an earlier playback still
 * sounds after the game has moved its own channel field on to a new one.
 */
#include <gtest/gtest.h>

#include "harness.h"

using gametest::Game;

TEST(Music, TheMenuTrackStartsOnTheFirstHomeAtHalfVolume) {
  Game g;
  g.toHome();
  ASSERT_EQ(g.plays(), (std::vector<std::string>{"music:menux"}));
  EXPECT_TRUE(g.audio.isPlaying(g.game.myChannel));
  // Kept because restartMusic puts a new handle in myChannel; the old one is needed to prove that
  // its playback ended.
  const platform::Handle music = g.game.myChannel;
  g.audio.clear();
  g.game.restartMusic("menux");
  const auto& ops = g.audio.ops();
  ASSERT_EQ(ops.size(), 3u) << "stop, play, volume";
  EXPECT_EQ(ops[0].handle, music);
  EXPECT_EQ(ops[1].plays, 999);
  EXPECT_DOUBLE_EQ(ops[2].volume, 0.5);
  EXPECT_FALSE(g.audio.isPlaying(music)) << "never two music playbacks";
}

TEST(Music, MusicOffInTheSaveKeepsHomeSilent) {
  platform::MemoryStorage disk;
  {
    Game first(&disk);
    first.toHome();
    // Must come before the draw: the draw's save is what carries the setting to the second game.
    first.game.mutemusic = 2;
    first.drawOnce();
  }
  Game second(&disk);
  second.toHome();
  second.drawOnce();
  const std::vector<std::string> plays = second.plays();
  // A search for the prefix that may match only at position 0, so any result but npos is a music
  // track.
  for (const std::string& p : plays) EXPECT_EQ(p.rfind("music:", 0), std::string::npos) << p;
  EXPECT_EQ(plays.size(), 3u) << "the click, the star and the voice of the draw still sound";
}

// Focus returns on every kind of screen: the current track starts again from home on.
TEST(Music, FocusReturnOnEachScreen) {
  struct Case {
    const char* screen;
    game::Int musicplay;  // as the control leading there leaves it
    std::vector<std::string> onEntry, onReturn;
  };
  const Case cases[] = {
      {"collection", 1, {}, {"music:menux"}},
      {"options", 1, {}, {"music:menux"}},
      {"soundboard", 2, {}, {"music:menux"}},
  };
  // A new game for each screen, so that neither the channel nor musicplay carries over from the
  // previous case.
  for (const Case& c : cases) {
    Game g;
    g.toHome();
    g.plays();
    g.stage.run([&] {
      g.game.musicplay = c.musicplay;
      g.game.requestScreen(c.screen);
    });
    EXPECT_EQ(g.plays(), c.onEntry) << c.screen;
    EXPECT_EQ(g.audio.isPlaying(g.game.myChannel), std::string(c.screen) != "soundboard")
        << c.screen << ": the menu track plays on, except on the silent soundboard";
    g.stage.focusLost();
    EXPECT_FALSE(g.audio.isPlaying(g.game.myChannel));
    g.stage.focusRegained();
    EXPECT_EQ(g.plays(), c.onReturn) << c.screen;
    EXPECT_EQ(g.game.musicplay, 2);
  }
}

TEST(Music, ClicksFollowTheEffectsSettingAndOverlap) {
  Game g;
  g.toHome();
  g.plays();
  g.game.playClick();
  // The next click overwrites myChannel2, which is why a focus loss can reach only the latest
  // click.
  const platform::Handle first = g.game.myChannel2;
  g.game.playClick();
  EXPECT_TRUE(g.audio.isPlaying(first)) << "a click does not stop the previous one";
  g.stage.focusLost();
  EXPECT_TRUE(g.audio.isPlaying(first)) << "a focus loss stops only the latest";
  g.plays();
  g.game.mutesfx = 2;
  g.game.playClick();
  EXPECT_EQ(g.plays(), std::vector<std::string>{});
}
