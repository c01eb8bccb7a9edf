/*
 * Exercises the hidden unlock on the options screen: two unseen buttons tapped in the right order
 * open a dialog, and its yes button marks six blocks of ids as owned. The field secrets holds the
 * position in that order. The unlock changes memory alone and is written to storage by the next
 * reveal, so the last test runs two games on one disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/character_content.h"
#include "harness.h"

using gametest::Game;

namespace {

void toOptions(Game& g) {
  g.click("bottombar.optionsbt");
  ASSERT_EQ(g.stage.screenLabel(), "options");
}

// Taps the hidden buttons: "1" for the first, "2" for the second.
void tapSecrets(Game& g, const std::string& taps) {
  // Sends just the release, without a press before it, which is enough for these buttons to act.
  for (char t : taps) g.release(std::string("secretbt") + t);
}

// The dialog is closed on frame 1 and open on frame 2.
int dialogFrame(Game& g) { return g.stage.find("cheatx")->currentFrame(); }

// Five blocks of 25 ids and one of 10, 135 in all. They start where the collection pages start.
bool inUnlockBlock(int id) {
  return (id >= 1 && id <= 25) || (id >= 51 && id <= 75) || (id >= 101 && id <= 125) ||
         (id >= 151 && id <= 175) || (id >= 201 && id <= 225) || (id >= 301 && id <= 310);
}

}  // namespace

// Positions 1 and 2 wait for the first button, 3 and 4 for the second, and a wrong tap leaves the
// position alone. "21211122" goes 1, 2, 2, 3, 3, 3, 4 and then opens the dialog, which sets the
// position back to 1.
TEST(Cheat, FirstFirstSecondSecondOpensTheDialogWhateverWrongTapsComeBetween) {
  struct Case {
    const char* taps;
    game::Int secrets;
    int dialog;
  };
  for (const Case k : {Case{"1122", 1, 2}, {"2211", 3, 1}, {"21211122", 1, 2}, {"121212", 1, 2}, {"112", 4, 1},
                       {"1111", 3, 1}, {"22", 1, 1}}) {
    Game g;
    g.toHome();
    toOptions(g);
    EXPECT_EQ(g.game.secrets, 1);
    // Empties the sound list, so the check below hears the hidden taps alone.
    g.plays();
    tapSecrets(g, k.taps);
    EXPECT_EQ(g.game.secrets, k.secrets) << k.taps;
    EXPECT_EQ(dialogFrame(g), k.dialog) << k.taps;
    EXPECT_TRUE(g.plays().empty()) << "the hidden buttons are silent: " << k.taps;
  }
}

TEST(Cheat, TheOrderStandsAtAPositionBeforeTheOptionsAreEverShown) {
  Game g;
  EXPECT_EQ(g.game.secrets, 1) << "at the opening";
  g.toHome();
  EXPECT_EQ(g.game.secrets, 1) << "on home";
}

TEST(Cheat, LeavingTheScreenOrOpeningTheDialogStartsTheOrderAgain) {
  Game g;
  g.toHome();
  toOptions(g);
  // Leaves the position at 4, one tap of the second button from opening. If it survived leaving
  // the screen, the single "2" below would open the dialog.
  tapSecrets(g, "112");
  g.click("bottombar.collectionbt");
  toOptions(g);
  tapSecrets(g, "2");
  EXPECT_EQ(dialogFrame(g), 1);
  EXPECT_EQ(g.game.secrets, 1);

  tapSecrets(g, "1122");
  ASSERT_EQ(dialogFrame(g), 2);
  g.plays();
  g.release("cheatx.nobt");
  EXPECT_EQ(g.plays(), (std::vector<std::string>{"sfx:clicksfx"}));
  EXPECT_EQ(dialogFrame(g), 1);
  EXPECT_EQ(g.game.c[1], 0) << "no changes nothing";
  tapSecrets(g, "22");
  EXPECT_EQ(dialogFrame(g), 1) << "the order started again at the first button";
  tapSecrets(g, "1122");
  EXPECT_EQ(dialogFrame(g), 2);
}

TEST(Cheat, YesSetsEveryIdOfTheSixBlocksToOneAndGoesHome) {
  Game g;
  g.toHome();
  g.random.draw(1, 2, 25, 1, 53);  // character 3
  g.drawOnce();
  // Id 3 lies in a block and must drop from 12 to 1, as the unlock sets the count and does not add
  // to it. Ids 130 and 400 lie outside and must keep 5 and 2.
  g.game.c[3] = 12;
  g.game.c[130] = 5;
  g.game.c[400] = 2;
  // Copies taken before the unlock, to compare with afterwards.
  const auto pulls = g.game.totalpulls;
  const auto before = g.game.c;
  toOptions(g);
  tapSecrets(g, "1122");
  g.plays();
  // Set to another value by hand, so that the 1 found after the return to home must have been
  // written by it.
  g.game.musicplay = 2;
  g.release("cheatx.yesbt");

  EXPECT_EQ(g.stage.screenLabel(), "home");
  EXPECT_EQ(g.game.musicplay, 1);
  EXPECT_EQ(g.plays(), (std::vector<std::string>{"sfx:clicksfx"})) << "the menu track plays on";
  int unlocked = 0;
  for (int id = 1; id <= game::kSlots; ++id) {
    if (inUnlockBlock(id)) {
      ++unlocked;
      EXPECT_EQ(g.game.c[id], 1) << id;
    } else {
      EXPECT_EQ(g.game.c[id], before[id]) << id;
    }
  }
  EXPECT_EQ(unlocked, 135);
  for (int id = 1; id <= game::kSlots; ++id)
    EXPECT_TRUE(!data::isContentId(id) || inUnlockBlock(id)) << "every character is in a block: " << id;
  EXPECT_EQ(g.game.totalpulls.items, pulls.items);

  // The collection shows every visible slot owned at Lv.1, and never the ids past a page's count.
  g.click("bottombar.collectionbt");
  // Page 3 starts after id 100. The unlock covers 101 to 125, but slots 21 to 25 stay hidden
  // although their ids are now owned.
  g.release("eggbottom.starbt3");
  for (int n = 1; n <= 25; ++n) {
    const std::string u = "u" + std::to_string(n);
    EXPECT_EQ(g.stage.find(u)->visible(), n <= 20) << n;
    if (n > 20) continue;
    EXPECT_EQ(g.stage.find(u + ".lockx")->currentFrame(), 3) << n;
    EXPECT_EQ(g.stage.find(u + ".lvlx")->text(), "Lv.1") << n;
  }
}

TEST(Cheat, TheUnlockReachesStorageOnlyWithTheNextReveal) {
  platform::MemoryStorage disk;
  {
    Game g(&disk);
    g.toHome();
    g.random.draw(1, 2, 25, 1, 53);
    g.drawOnce();
    toOptions(g);
    tapSecrets(g, "1122");
    g.release("cheatx.yesbt");
    const auto& stored = disk.open("quibblosave").flushed();
    // The one write comes from the draw above, so the stored c122 is still 0 while the game in
    // memory has it at 1.
    EXPECT_EQ(disk.open("quibblosave").flushCount(), 1) << "the cheat writes nothing";
    EXPECT_EQ(std::get<std::int64_t>(stored.at("c122")), 0);
  }
  {
    Game g(&disk);  // the game was closed before another draw: the unlock is lost
    g.toHome();
    // Character 3 was drawn and saved before the unlock, so it alone comes back.
    EXPECT_EQ(g.game.c[3], 1);
    EXPECT_EQ(g.game.c[122], 0);
    EXPECT_EQ(g.game.c[1], 0);

    toOptions(g);
    tapSecrets(g, "1122");
    g.release("cheatx.yesbt");
    g.press("gachabt");
    for (int i = 0; i < 60 && g.game.gachapart != 4; ++i) g.ticks(1);
    const auto& stored = disk.open("quibblosave").flushed();
    // The storage outlives both games and goes on counting: one write for each game's reveal.
    EXPECT_EQ(disk.open("quibblosave").flushCount(), 2);
    for (const char* key : {"c1", "c122", "c175", "c225", "c310"})
      EXPECT_GE(std::get<std::int64_t>(stored.at(key)), 1) << key;
    EXPECT_EQ(std::get<std::int64_t>(stored.at("c126")), 0);
  }
}
