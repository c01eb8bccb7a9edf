/*
 * Exercises the options screen: its three sound switches, the soundboard unlock, the credits, and
 * the reset and exit questions. The screen works out its texts, indicators and unlock on entry, so
 * tests usually prepare the game's fields first and then click their way in. Sounds are compared
 * as exact lists, with earlier ones drained by a call to plays. The last tests also watch the
 * stored record, since neither reset nor exit may write to it.
 */
#include <gtest/gtest.h>

#include "data/rarity_ranges.h"
#include "harness.h"

using gametest::Game;

namespace {

// Gives one of every content character: the first ids of each rarity's range.
void ownEveryContentCharacter(game::GameState& g) {
  // The ids between the pools are left at 0. The pools hold 25, 25, 20, 20, 20 and 10 characters,
  // 120 in all.
  for (const game::RarityRange& range : game::kRarityRanges)
    for (int id = range.first; id < range.first + range.poolSize; ++id) g.c[id] = 1;
}

// ASSERT_EQ returns only from this helper, not from the calling test, which goes on after a
// failure here.
void toOptions(Game& g) {
  g.toHome();
  g.click("bottombar.optionsbt");
  ASSERT_EQ(g.stage.screenLabel(), "options");
}

std::string text(Game& g, const char* field) {
  return g.stage.find(field)->text();
}
int frame(Game& g, const char* indicator) {
  return g.stage.find(indicator)->currentFrame();
}
bool soundboardShown(Game& g) {
  return g.stage.find("soundboardbt")->visible();
}

}  // namespace

TEST(Options, ANewAccountShowsEverySwitchOnAndNoSoundboard) {
  Game g;
  toOptions(g);
  for (const char* field : {"bgmtxt", "sfxtxt", "voicetxt"})
    EXPECT_EQ(text(g, field), "ON") << field;
  // For these indicators frame 2 means on and frame 1 off, the reverse of the settings, where 1 is
  // on and 2 is off.
  for (const char* lamp : {"opt1", "opt2", "opt3"}) EXPECT_EQ(frame(g, lamp), 2) << lamp;
  EXPECT_EQ(frame(g, "opt4"), 1);
  EXPECT_EQ(frame(g, "creditsx"), 1);
  EXPECT_EQ(frame(g, "resetdata"), 1);
  EXPECT_FALSE(soundboardShown(g));
  EXPECT_EQ(g.game.unlocksound, 1);
  g.plays();
  // Taps the place where the button lies although it is hidden; neither a screen change nor a
  // click sound may follow.
  g.tapOver("soundboardbt");
  EXPECT_EQ(g.stage.screenLabel(), "options") << "a hidden button takes no taps";
  EXPECT_EQ(g.plays(), std::vector<std::string>{});
}

TEST(Options, SettingsOffInTheSaveShowOff) {
  Game g;
  g.toHome();
  // Changed before the screen is opened, because the switches take their look from the settings on
  // entry. Effects stay on, so a mix-up between the three switches would show.
  g.game.mutemusic = g.game.mutevoices = 2;
  g.click("bottombar.optionsbt");
  EXPECT_EQ(text(g, "bgmtxt"), "OFF");
  EXPECT_EQ(frame(g, "opt1"), 1);
  EXPECT_EQ(text(g, "sfxtxt"), "ON");
  EXPECT_EQ(frame(g, "opt2"), 2);
  EXPECT_EQ(text(g, "voicetxt"), "OFF");
  EXPECT_EQ(frame(g, "opt3"), 1);
}

// Only the 120 content ids count, each of them, and the unlock is worked out again at every entry.
TEST(Options, TheSoundboardOpensOnlyWithEveryContentCharacter) {
  struct Case {
    const char* what;
    std::vector<int> missing;  // content ids left at 0
    std::vector<int> extra;    // other ids given a count
    bool unlocked;
  };
  // The missing ids sit at the edges of pools, where a range that is off by one would overlook
  // them: 25 ends the one-stars, 151 begins the four-stars, 310 ends the six-stars. The extra ids
  // lie outside the pools and may neither help nor hinder; filling 121 to 125 must not make up for
  // a missing 120.
  const Case cases[] = {
      {"all 120", {}, {}, true},
      {"all 120 and the empty ids after them",
       {},
       {26, 50, 121, 125, 171, 221, 300, 311, 400},
       true},
      {"first id missing", {1}, {}, false},
      {"last id missing", {310}, {}, false},
      {"one missing, the ids after the pools filled", {120}, {121, 122, 123, 124, 125}, false},
      {"the last one-star missing", {25}, {}, false},
      {"the first four-star missing", {151}, {}, false},
  };
  for (const Case& c : cases) {
    Game g;
    g.toHome();
    // The full set comes first and the gaps are cut afterwards; the other order would fill them
    // again.
    ownEveryContentCharacter(g.game);
    for (int id : c.missing) g.game.c[id] = 0;
    for (int id : c.extra) g.game.c[id] = 3;
    g.click("bottombar.optionsbt");
    EXPECT_EQ(soundboardShown(g), c.unlocked) << c.what;
    EXPECT_EQ(g.game.unlocksound, c.unlocked ? 2 : 1) << c.what;
  }
}

TEST(Options, TheUnlockFollowsTheCountsAtTheNextVisitOnly) {
  Game g;
  toOptions(g);
  ownEveryContentCharacter(g.game);
  EXPECT_FALSE(soundboardShown(g)) << "never while the screen is shown";
  // A detour through home makes the next options click a fresh entry, which is when the unlock is
  // worked out.
  g.click("bottombar.gachabt");
  g.click("bottombar.optionsbt");
  EXPECT_TRUE(soundboardShown(g));
  // Id 213 lies in the five-star pool, 201 to 220, so losing it must lock the soundboard again.
  g.game.c[213] = 0;
  g.click("bottombar.gachabt");
  g.click("bottombar.optionsbt");
  EXPECT_FALSE(soundboardShown(g));
  EXPECT_EQ(g.game.unlocksound, 1);
}

// Each tap toggles, its text and indicator follow, and only the right taps make a sound.
TEST(Options, TheSwitchesToggleAndClickAsTheEffectsSettingAllows) {
  // Here button is a description of the tap for the failure message; the control that gets tapped
  // is the button of the enclosing case.
  struct Tap {
    const char* button;
    std::vector<std::string> sounds;
    const char* shows;  // the text of the switch after the tap
  };
  struct Case {
    const char* button;
    const char* field;
    const char* lamp;
    // A pointer to the member that the switch controls, so one loop can check three different
    // settings.
    game::Int game::GameState::*setting;
    std::vector<Tap> taps;
  };
  // The click follows the effects setting as it stands after the tap. Turning effects off is
  // therefore silent and turning them on clicks, while the other two switches click both ways
  // because effects are on.
  const Case cases[] = {
      {"sfxbt",
       "sfxtxt",
       "opt2",
       &game::GameState::mutesfx,
       {{"off, silently", {}, "OFF"},
        {"on, with the click it allows", {"sfx:clicksfx"}, "ON"},
        {"off again", {}, "OFF"}}},
      {"voicesbt",
       "voicetxt",
       "opt3",
       &game::GameState::mutevoices,
       {{"off", {"sfx:clicksfx"}, "OFF"}, {"on", {"sfx:clicksfx"}, "ON"}}},
      {"bgmbt",
       "bgmtxt",
       "opt1",
       &game::GameState::mutemusic,
       {{"off", {"sfx:clicksfx"}, "OFF"},
        {"on: the menu track", {"sfx:clicksfx", "music:menux"}, "ON"},
        {"off", {"sfx:clicksfx"}, "OFF"}}},
  };
  // The taps of a case build on each other in one game; the next case starts from a new account
  // with its settings on.
  for (const Case& c : cases) {
    Game g;
    toOptions(g);
    g.plays();
    for (const Tap& t : c.taps) {
      g.click(c.button);
      const bool on = std::string(t.shows) == "ON";
      EXPECT_EQ(g.plays(), t.sounds) << c.button << " " << t.button;
      EXPECT_EQ(text(g, c.field), t.shows) << c.button << " " << t.button;
      EXPECT_EQ(frame(g, c.lamp), on ? 2 : 1) << c.button << " " << t.button;
      EXPECT_EQ(g.game.*c.setting, on ? 1 : 2) << c.button << " " << t.button;
    }
  }
}

TEST(Options, WithEffectsOffTheMusicAndVoiceSwitchesAreSilent) {
  Game g;
  toOptions(g);
  // Effects go off first, and the list is drained after that, so what remains belongs to the other
  // two switches.
  g.click("sfxbt");
  g.plays();
  g.click("voicesbt");
  g.click("bgmbt");
  EXPECT_EQ(g.plays(), std::vector<std::string>{});
  EXPECT_FALSE(g.audio.isPlaying(g.game.myChannel)) << "music off stops the track";
  g.click("bgmbt");
  // The music itself still starts: the effects setting silences the click, not the track.
  EXPECT_EQ(g.plays(), std::vector<std::string>{"music:menux"});
}

// The rare-draw track can still be playing on this screen when the summon tab was pressed on home
// after a six-star; the switch brings the menu track, from its beginning, all the same.
TEST(Options, TurningMusicOnNeverBringsBackTheRareTrack) {
  Game g;
  g.toHome();
  g.random.draw(100, 0, 10, 1, 26);
  g.drawOnce();
  // Puts musicplay back to 1 while the six-star track plays on, and the one-star draw that follows
  // does not end that track either.
  g.click("bottombar.gachabt");
  g.random.draw(1, 0, 25, 1, 53);
  g.press("gachabt");
  // Waits for the draw to finish, as the bottom bar ignores taps before step 4.
  for (int i = 0; i < 60 && g.game.gachapart != 4; ++i) g.ticks(1);
  g.click("bottombar.optionsbt");
  // Kept because turning music on again replaces myChannel, and the rare playback must be told
  // apart from the new one.
  const platform::Handle rare = g.game.myChannel;
  ASSERT_TRUE(g.audio.isPlaying(rare));
  g.plays();
  g.click("bgmbt");
  EXPECT_FALSE(g.audio.isPlaying(rare));
  g.click("bgmbt");
  EXPECT_EQ(g.plays(), (std::vector<std::string>{"sfx:clicksfx", "sfx:clicksfx", "music:menux"}));
  EXPECT_EQ(g.game.playdub, 1);
  EXPECT_EQ(g.game.musicplay, 1) << "the switch leaves the music request alone";
}

TEST(Options, ArrivingAfterASixStarBringsTheMenuTrackWhenMusicIsOn) {
  // 1 is music on, 2 is music off. With it off, playdub still falls back to 1, so the rare track
  // is forgotten, but nothing starts and musicplay stays at 2.
  for (const game::Int music : {1, 2}) {
    Game g;
    g.toHome();
    g.game.mutemusic = music;
    g.random.draw(100, 0, 10, 1, 26);
    g.drawOnce();
    g.plays();
    g.click("bottombar.optionsbt");
    const std::vector<std::string> expected =
        music == 1 ? std::vector<std::string>{"sfx:clicksfx", "music:menux"}
                   : std::vector<std::string>{"sfx:clicksfx"};
    EXPECT_EQ(g.plays(), expected) << "music " << music;
    EXPECT_EQ(g.game.playdub, 1);
    EXPECT_EQ(g.game.musicplay, music == 1 ? 1 : 2);
  }
}

TEST(Options, CreditsAndTheQuestionsOpenAndCloseWithoutChangingAnything) {
  struct Case {
    const char* open;
    const char* overlay;
    int shows;
    const char* close;
  };
  // The reset and exit questions share one clip: frame 2 asks about the reset, frame 3 about
  // leaving, and frame 1 is closed. Each question has its own button for no.
  const Case cases[] = {
      {"creditsbt", "creditsx", 2, "creditsx.closebt"},
      {"resetbt", "resetdata", 2, "resetdata.nobt"},
      {"exitbt", "resetdata", 3, "resetdata.nobt2"},
  };
  for (const game::Int effects : {1, 2}) {
    for (const Case& c : cases) {
      Game g;
      toOptions(g);
      // Set after the screen has been reached; the click that led here is drained below and does
      // not disturb the comparison.
      g.game.mutesfx = effects;
      const std::vector<std::string> click =
          effects == 1 ? std::vector<std::string>{"sfx:clicksfx"} : std::vector<std::string>{};
      g.plays();
      g.click(c.open);
      EXPECT_EQ(frame(g, c.overlay), c.shows) << c.open;
      EXPECT_EQ(g.plays(), click) << c.open;
      g.click(c.close);
      EXPECT_EQ(frame(g, c.overlay), 1) << c.close;
      EXPECT_EQ(g.plays(), click) << c.close;
      EXPECT_EQ(g.stage.screenLabel(), "options");
      EXPECT_FALSE(g.device.exitRequested());
      EXPECT_EQ(g.game.firsttime, 2) << "the account is untouched";
    }
  }
}

TEST(Options, OneDialogShowsWhicheverQuestionWasAskedLast) {
  Game g;
  toOptions(g);
  // The handlers are called directly, without a tap, so one question can replace the other while
  // the dialog is open.
  g.game.resetbtz();
  g.game.exitbtz();
  EXPECT_EQ(frame(g, "resetdata"), 3);
  g.game.resetbtz();
  EXPECT_EQ(frame(g, "resetdata"), 2);
  g.game.creditsbtx();
  g.stage.run([&] { g.game.requestScreen("home"); });  // the open overlays cover the bottom bar
  g.click("bottombar.optionsbt");
  EXPECT_EQ(frame(g, "creditsx"), 1) << "every visit starts with the overlays closed";
  EXPECT_EQ(frame(g, "resetdata"), 1);
}

// The reset marks the open record only; the load screen then makes a new account with every
// setting on, and home plays the menu track because music is on again.
TEST(Options, TheResetStartsAFreshAccount) {
  Game g;
  g.toHome();
  g.drawOnce();
  ownEveryContentCharacter(g.game);
  // Changed after the draw and so not stored: the flushed record still holds the old account with
  // its settings on.
  g.game.mutemusic = g.game.mutesfx = g.game.mutevoices = 2;
  g.click("bottombar.optionsbt");
  const game::Int oldAccount = g.game.accountx;
  auto& record = g.storage.open("quibblosave");
  // The count before the reset; an equal count afterwards proves that nothing reached storage in
  // between.
  const int flushes = record.flushCount();
  g.plays();
  g.click("resetbt");
  g.click("resetdata.yesbt");
  EXPECT_EQ(g.stage.screenLabel(), "home");
  EXPECT_EQ(g.plays(), (std::vector<std::string>{"music:menux"})) << "no click: effects were off";
  EXPECT_EQ(record.flushCount(), flushes) << "the reset writes nothing itself";
  // Storage still says 2, a valid account. The old data is replaced only by the first save of the
  // new account, which the draw below brings about.
  EXPECT_EQ(std::get<std::int64_t>(record.flushed().at("firsttime")), 2);
  EXPECT_NE(g.game.accountx, oldAccount);
  EXPECT_EQ(g.game.firsttime, 2) << "home marks the new account";
  for (int id = 1; id <= game::kSlots; ++id) ASSERT_EQ(g.game.c[id], 0) << id;
  for (int r = 1; r <= game::kRarities; ++r) EXPECT_EQ(g.game.totalpulls[r], 0);
  EXPECT_EQ(g.game.musicplay, 2);

  g.click("bottombar.optionsbt");
  for (const char* field : {"bgmtxt", "sfxtxt", "voicetxt"})
    EXPECT_EQ(text(g, field), "ON") << field;
  EXPECT_FALSE(soundboardShown(g));

  g.click("bottombar.gachabt");
  // The first draw of the new account saves it, and only then does the stored accountx match the
  // one in memory.
  g.drawOnce();
  EXPECT_EQ(std::get<std::int64_t>(record.flushed().at("accountx")), g.game.accountx)
      << "the next save replaces the old account";
  EXPECT_TRUE(record.keptAside().empty()) << "the player asked to start over: nothing is kept";
}

TEST(Options, TheExitEndsAtOnceSilentlyAndSavesNothing) {
  Game g;
  g.toHome();
  g.drawOnce();
  g.click("bottombar.optionsbt");
  // Turns music off in memory only. The record keeps the 1 from the draw's save, so a save on exit
  // would be noticed below.
  g.click("bgmbt");
  auto& record = g.storage.open("quibblosave");
  const int flushes = record.flushCount();
  g.click("exitbt");
  // Drains the clicks of the switch and of the exit button, leaving just what the confirmation
  // itself plays.
  g.plays();
  g.click("resetdata.yesbt2");
  EXPECT_TRUE(g.device.exitRequested());
  EXPECT_EQ(g.device.exitCode(), 0);
  EXPECT_EQ(g.plays(), std::vector<std::string>{}) << "no click, though effects are on";
  EXPECT_EQ(record.flushCount(), flushes);
  EXPECT_EQ(std::get<std::int64_t>(record.flushed().at("mutemusic")), 1)
      << "as the last save left it";
}
