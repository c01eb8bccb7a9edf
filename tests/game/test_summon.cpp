/*
 * Plays the summon cycle with chosen random values and checks the stage, the sounds, the counters
 * and the saves along it. gachapart holds the place in the cycle: 1 idle, 2 the egg dropping, 3
 * the reveal running, 4 the character standing, 5 the reveal leaving, after which the next draw
 * starts by itself at 2. A press on the summon button acts at 1 and at 4 and does nothing at the
 * others. Random values have to be set before the draw that uses them begins, which after a reveal
 * is a few ticks past the dismissing press.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "harness.h"
#include "summon/voice_lines.h"

using gametest::Game;

namespace {

// Each test starts at home with the sounds of getting there already thrown away.
struct Summon : ::testing::Test {
  void SetUp() override {
    g.toHome();
    g.plays();
  }
  // Runs ticks until the step changes; returns how many ran.
  int ticksUntil(game::Int step) {
    int n = 0;
    // The limit of 100 turns a step that never comes into a wrong count instead of an endless
    // loop.
    while (g.game.gachapart != step && n < 100) {
      g.ticks(1);
      ++n;
    }
    return n;
  }
  Game g;
};

}  // namespace

TEST_F(Summon, ThirtyTicksFromThePressToTheRevealedCharacter) {
  // The first value is the rarity roll, the second the place among that rarity's characters
  // counted from 0, and the fourth the voice entry out of the fifth. Place 4 gives character 5
  // here; place 0 after a roll of 30 gives 51.
  g.random.draw(10, 4, 25, 1, 53);
  g.press("gachabt");
  EXPECT_EQ(g.game.gachapart, 2);
  EXPECT_EQ(g.stage.find("gachabt")->currentFrame(), 2);
  EXPECT_FALSE(g.stage.find("pullsbt")->visible());
  EXPECT_FALSE(g.stage.find("bgx.arrows")->visible());
  EXPECT_EQ(g.stage.find("eggdrop")->currentFrame(), 2);
  EXPECT_EQ(g.stage.find("eggdrop.egg")->currentFrame(), 1);
  g.ticks(1);
  EXPECT_EQ(g.stage.find("eggdrop")->currentFrame(), 3) << "the egg moves at the first tick";
  // With the tick above, 1 + 16 + 13 makes the thirty.
  EXPECT_EQ(ticksUntil(3), 16);
  EXPECT_EQ(ticksUntil(4), 13);
  EXPECT_EQ(g.game.gachaget, 5);
  stage::Clip* reveal = g.stage.find("revealx");
  EXPECT_EQ(reveal->currentFrame(), 15);
  EXPECT_FALSE(reveal->isPlaying());
  EXPECT_EQ(reveal->find("char")->currentFrame(), 5);
  EXPECT_EQ(reveal->find("charname.namex")->text(), g.game.namex[5]);
  EXPECT_EQ(reveal->find("charname.namexx")->text(), g.game.namex[5]);
  EXPECT_EQ(reveal->find("lb.lb")->text(), "Level 1");
  EXPECT_EQ(reveal->find("rarity")->currentFrame(), 1);
  EXPECT_TRUE(g.stage.find("pullsbt")->visible());
  EXPECT_TRUE(g.stage.find("bgx.arrows")->visible());
  EXPECT_EQ(g.stage.find("gachabt")->currentFrame(), 1);
  EXPECT_EQ(g.plays(), (std::vector<std::string>{"sfx:clicksfx", "sfx:starsfx", "voice:pelk1starsfx"}));
}

TEST_F(Summon, PressesWhileBusyDoNothingAndTheNextDrawFollowsByItself) {
  g.random.draw(30, 0, 25, 2, 44);
  g.press("gachabt");
  g.plays();
  // The press comes before the tick, so in the thirtieth turn it still meets a busy draw and the
  // tick then completes the reveal. No press is left to dismiss it.
  for (int i = 0; i < 30; ++i) {
    g.press("gachabt");
    g.ticks(1);
  }
  EXPECT_EQ(g.game.gachapart, 4);
  EXPECT_EQ(g.game.gachaget, 51) << "the draw under way was not changed";
  EXPECT_EQ(g.plays(), (std::vector<std::string>{"sfx:starsfx", "voice:fenk2starsfx"}));

  g.random.draw(30, 1, 25, 2, 44);
  g.press("gachabt");  // dismiss
  EXPECT_EQ(g.game.gachapart, 5);
  EXPECT_EQ(g.stage.find("revealx")->currentFrame(), 16);
  g.plays();
  g.press("gachabt");
  EXPECT_EQ(g.plays(), std::vector<std::string>{}) << "a press while dismissing is silent";
  // The leaving runs from frame 16 to frame 22, one frame a tick.
  EXPECT_EQ(ticksUntil(2), 6);
  EXPECT_EQ(g.stage.find("revealx")->currentFrame(), 1);
  EXPECT_EQ(g.game.gachaget, 52) << "the next draw started at frame 22";
  EXPECT_EQ(g.game.totalpulls[2], 2);
}

namespace {

// A record that tells when it is flushed.
struct SpyRecord final : platform::Record {
  platform::Value get(std::string_view key) const override { return inner.get(key); }
  void set(std::string_view key, platform::Value v) override { inner.set(key, std::move(v)); }
  void clear() override { inner.clear(); }
  void setAside() override { inner.setAside(); }
  // Calls the hook before the real flush, so it sees the game as it stands when the save is made.
  bool flush() override {
    onFlush();
    return inner.flush();
  }
  platform::MemoryRecord inner;
  // Has to be set before the first flush, since calling an empty std::function throws.
  std::function<void()> onFlush;
};

struct SpyStorage final : platform::Storage {
  // One record serves whatever name is asked for, so every flush reaches the same hook.
  platform::Record& open(std::string_view) override { return record; }
  SpyRecord record;
};

}  // namespace

TEST(SummonSave, SavesOncePerDrawBeforeTheCountdown) {
  SpyStorage disk;
  Game g(&disk);
  std::vector<game::Int> showadAtSave;
  // Set after the game exists, because the hook reads g, and before any draw can save.
  disk.record.onFlush = [&] { showadAtSave.push_back(g.game.showad); };
  g.toHome();
  for (int draw = 1; draw <= 3; ++draw) {
    g.drawOnce();
    EXPECT_EQ(g.game.showad, 40 - draw);
    g.press("gachabt");
    for (int i = 0; i < 10 && g.game.gachapart != 2; ++i) g.ticks(1);
  }
  // Each save sees the value before its own draw is counted down: 40 at the first, although showad
  // is 39 once that draw is over.
  EXPECT_EQ(showadAtSave, (std::vector<game::Int>{40, 39, 38}));
}

TEST_F(Summon, SixStarsSwitchTracksByTheMusicRules) {
  g.random.draw(100, 0, 10, 1, 26);
  g.drawOnce();
  EXPECT_EQ(g.plays(), (std::vector<std::string>{"sfx:clicksfx", "sfx:star6sfx", "voice:pelk6starsfx",
                                                 "music:dubstepx"}));
  EXPECT_EQ(g.game.playdub, 2);
  EXPECT_EQ(g.game.musicplay, 2);

  g.random.draw(100, 1, 10, 2, 26);  // a second six-star: the track starts over
  g.press("gachabt");
  // Six ticks of leaving and about thirty of drawing fit within the limit of 60. The menu track
  // comes back between the two reveals.
  for (int i = 0; i < 60 && g.game.gachapart != 4; ++i) g.ticks(1);
  EXPECT_EQ(g.plays(), (std::vector<std::string>{"sfx:clicksfx", "music:menux", "sfx:star6sfx",
                                                 "voice:fenk6starsfx", "music:dubstepx"}));

  // The summon tab clicked on home itself: the next draw leaves the rare track playing.
  g.click("bottombar.gachabt");
  g.random.draw(1, 0, 25, 1, 53);
  g.press("gachabt");
  for (int i = 0; i < 60 && g.game.gachapart != 4; ++i) g.ticks(1);
  // playdub returns to 1 without a change of track, so the field does not tell which track is
  // sounding.
  EXPECT_EQ(g.game.playdub, 1);
  for (const std::string& p : g.plays()) EXPECT_EQ(p.rfind("music:", 0), std::string::npos) << p;
}

TEST_F(Summon, SixStarWithMusicOffChangesNoTrack) {
  g.game.mutemusic = 2;
  g.random.draw(99, 0, 10, 1, 26);
  g.drawOnce();
  // The field turns to 2 even with music off. The focus loss and return then check that this does
  // not start a track.
  EXPECT_EQ(g.game.playdub, 2);
  g.stage.focusLost();
  g.stage.focusRegained();
  for (const std::string& p : g.plays()) EXPECT_EQ(p.rfind("music:", 0), std::string::npos) << p;
  g.random.draw(1, 0, 25, 1, 53);
  g.press("gachabt");
  for (int i = 0; i < 10 && g.game.gachapart != 2; ++i) g.ticks(1);
  EXPECT_EQ(g.game.playdub, 1);
}

TEST_F(Summon, LevelPlateShowsTheCountUpToTheCap) {
  // One below the cap: the first draw brings the count to 100000 and the second leaves it there.
  g.game.c[201] = 99999;
  g.random.draw(90, 0, 20, 1, 39);
  g.drawOnce();
  EXPECT_EQ(g.stage.find("revealx.lb.lb")->text(), "Level 100000");
  g.press("gachabt");
  g.random.draw(90, 0, 20, 1, 39);
  for (int i = 0; i < 60 && g.game.gachapart != 4; ++i) g.ticks(1);
  EXPECT_EQ(g.stage.find("revealx.lb.lb")->text(), "Level 100000");
}

TEST_F(Summon, VoicesOffSpeaksNothingAndCutsNothing) {
  // Drawn with voices still on, so a line is there that the next reveal would otherwise cut.
  g.drawOnce();
  g.game.mutevoices = 2;
  g.audio.clear();
  g.random.draw(1, 0, 25, 1, 53);
  g.press("gachabt");
  for (int i = 0; i < 60 && g.game.gachapart != 4; ++i) g.ticks(1);
  // Without this, a loop that ran out of ticks would leave no voice operation, and the check below
  // would pass for nothing.
  ASSERT_EQ(g.game.gachapart, 4) << "the next character stands revealed";
  for (const platform::SoundOp& op : g.audio.ops()) EXPECT_NE(op.channel, platform::Channel::Voice);
  EXPECT_EQ(g.plays(), (std::vector<std::string>{"sfx:clicksfx", "sfx:starsfx"})) << "the effects still sound";
}

TEST(VoiceTables, EntriesMatchTheRecordingsAndAllExist) {
  // Lines per rarity, 1 to 6. The same numbers are passed as the fifth value of random.draw.
  const std::size_t counts[] = {53, 44, 44, 47, 39, 26};
  std::set<std::string> known;
  for (const game::SoundEntry& s : gametest::shippedContent().sounds) known.insert(s.id);
  for (int r = 1; r <= 6; ++r) {
    EXPECT_EQ(game::revealVoiceCount(r), counts[r - 1]);
    for (std::size_t i = 1; i <= counts[r - 1]; ++i)
      EXPECT_EQ(known.count(std::string(game::revealVoice(r, game::Int(i)))), 1u) << r << ":" << i;
    EXPECT_EQ(game::revealVoice(r, game::Int(counts[r - 1]) + 1), "");
  }
  struct Entry {
    int rarity, entry;
    const char* id;
  };
  // A recording may stand at several entries: teskohsfx is entry 15 of rarities 1 and 5, and
  // pelk6starsfx is entries 1 and 6 of rarity 6.
  for (const Entry e : {Entry{6, 1, "pelk6starsfx"}, {6, 6, "pelk6starsfx"}, {6, 3, "fenk6star2sfx"},
                        {1, 15, "teskohsfx"}, {5, 15, "teskohsfx"}, {1, 53, "valo3sfx"},
                        {2, 44, "tromextra3sfx"}, {3, 44, "tromextra1sfx"}, {4, 47, "valo7sfx"},
                        {5, 39, "valo8sfx"}, {6, 26, "zuboyeahsfx"}, {3, 28, "lisq3starsfx"},
                        {3, 29, "lisqholdsfx"}})
    EXPECT_EQ(game::revealVoice(e.rarity, e.entry), e.id);
}

TEST_F(Summon, ARevealCutsThePreviousLineFirst) {
  g.drawOnce();
  const platform::Handle first = g.game.myChannel3;
  ASSERT_TRUE(g.audio.isPlaying(first));
  g.press("gachabt");
  for (int i = 0; i < 60 && g.game.gachapart != 4; ++i) g.ticks(1);
  EXPECT_FALSE(g.audio.isPlaying(first));
  EXPECT_TRUE(g.audio.isPlaying(g.game.myChannel3));
}

TEST_F(Summon, PanelsOpenWithTheCountsAndCloseWhenADrawStarts) {
  // Set before the panel opens, which is when its texts have to show them: 3 + 1 gives "Total: 4".
  g.game.totalpulls[1] = 3;
  g.game.totalpulls[6] = 1;
  g.click("pullsbt");
  stage::Clip* stats = g.stage.find("statsshow");
  ASSERT_EQ(stats->currentFrame(), 2);
  EXPECT_EQ(stats->child("pulls1")->text(), "3");
  EXPECT_EQ(stats->child("pulls6x")->text(), "1");
  EXPECT_EQ(stats->child("pulls2")->text(), "0");
  EXPECT_EQ(stats->child("totalx")->text(), "Total: 4");
  EXPECT_EQ(stats->child("totalxx")->text(), "Total: 4");
  g.click("ratesbt");
  EXPECT_EQ(g.stage.find("ratesshow")->currentFrame(), 2) << "opening one leaves the other open";
  g.release("ratesshow.closebt");
  EXPECT_EQ(g.stage.find("ratesshow")->currentFrame(), 1);
  // Opened again so that the press finds both panels open.
  g.click("ratesbt");
  g.press("gachabt");
  EXPECT_EQ(g.game.gachapart, 2) << "the summon button under the rates panel takes the press";
  EXPECT_EQ(stats->currentFrame(), 1);
  EXPECT_EQ(g.stage.find("ratesshow")->currentFrame(), 1);
  // Runs on to the standing reveal, where the next press dismisses instead of starting a draw.
  for (int i = 0; i < 60 && g.game.gachapart != 4; ++i) g.ticks(1);
  g.click("pullsbt");
  g.plays();
  g.press("gachabt");
  EXPECT_EQ(stats->currentFrame(), 1) << "the dismiss closes it too";
  EXPECT_EQ(g.plays(), (std::vector<std::string>{"sfx:clicksfx"}));
}

TEST_F(Summon, TheRarityLookChangesAtTheRevealNotAtTheDrawOrTheDismiss) {
  // These three clips carry the look, and their frame equals the rarity revealed: 6, then 1.
  const char* looks[] = {"bgx", "bgxx", "quibblo"};
  auto expectLook = [&](int frame, const char* when) {
    for (const char* name : looks) EXPECT_EQ(g.stage.find(name)->currentFrame(), frame) << name << " " << when;
  };
  g.random.draw(100, 0, 10, 1, 26);
  g.drawOnce();
  expectLook(6, "at the six-star reveal");
  g.random.draw(1, 0, 25, 1, 53);
  g.press("gachabt");
  expectLook(6, "while the reveal leaves");
  // The draw under way from here is one-star, yet the six-star look has to stay until part 3.
  ticksUntil(2);
  ASSERT_EQ(g.stage.find("eggdrop")->currentFrame(), 2);
  expectLook(6, "while the next egg drops");
  ticksUntil(3);
  expectLook(1, "at the one-star reveal");
}

TEST_F(Summon, PanelsOfANewAccountShowZerosAndKeepQuietWithEffectsOff) {
  g.game.mutesfx = 2;
  g.click("pullsbt");
  stage::Clip* stats = g.stage.find("statsshow");
  ASSERT_EQ(stats->currentFrame(), 2);
  // Each count appears in two fields, such as pulls1 and pulls1x.
  for (int r = 1; r <= 6; ++r)
    for (const char* suffix : {"", "x"}) {
      const std::string field = "pulls" + std::to_string(r) + suffix;
      EXPECT_EQ(stats->child(field)->text(), "0") << field;
    }
  EXPECT_EQ(stats->child("totalx")->text(), "Total: 0");
  EXPECT_EQ(stats->child("totalxx")->text(), "Total: 0");
  g.release("statsshow.closebt");
  g.click("ratesbt");
  g.release("ratesshow.closebt");
  EXPECT_EQ(stats->currentFrame(), 1);
  EXPECT_EQ(g.stage.find("ratesshow")->currentFrame(), 1);
  EXPECT_EQ(g.plays(), std::vector<std::string>{});
}

TEST_F(Summon, ComingBackAfterARevealStartsAgainFromIdle) {
  g.random.draw(100, 0, 10, 1, 26);
  g.drawOnce();
  // Leaves a standing reveal without dismissing it, so the values below are reset by the change of
  // screens alone.
  g.click("bottombar.collectionbt");
  g.click("bottombar.gachabt");
  ASSERT_EQ(g.stage.screenLabel(), "home");
  EXPECT_EQ(g.game.gachapart, 1);
  EXPECT_EQ(g.game.gachararity, 1);
  EXPECT_EQ(g.game.gachaget, 1);
  EXPECT_EQ(g.game.gachalevel, 1);
  EXPECT_EQ(g.game.gachaname, "");
  EXPECT_EQ(g.game.rndvoice, 1);
  EXPECT_EQ(g.game.rnd, 100) << "the roll stays until the next draw";
  EXPECT_EQ(g.stage.find("revealx")->currentFrame(), 1);
  EXPECT_EQ(g.stage.find("gachabt")->currentFrame(), 1);
  EXPECT_TRUE(g.stage.find("pullsbt")->visible());
  EXPECT_TRUE(g.stage.find("bgx.arrows")->visible());
  // Had part 4 survived the change of screens, this press would dismiss and give 5 instead of 2.
  g.press("gachabt");
  EXPECT_EQ(g.game.gachapart, 2) << "the summon button starts a draw at once";
}
