/*
 * Follows the game from the opening to home and checks the exact tick of each screen entry, then
 * the catalogue that the load fills in. An observer writes down the entries, because loaddata and
 * home are entered within one tick and reading the current label afterwards would show just the
 * last.
 */
#include <gtest/gtest.h>

#include "harness.h"

using gametest::Game;

namespace {

// Notes each entry as "label@tick mapx n". It keeps a reference to the stage, so it is declared
// after the game it watches.
struct ScreenLog final : game::GameObserver {
  explicit ScreenLog(const stage::Stage& s) : stage(s) {}
  void drawn(const game::GameState&) override {}
  void screenEntered(std::string_view label, game::Int mapx) override {
    entered.push_back(std::string(label) + "@" + std::to_string(stage.tickCount()) + " mapx " + std::to_string(mapx));
  }
  const stage::Stage& stage;
  std::vector<std::string> entered;
};

// Read from the art, so the expected ticks follow when the opening is made longer or shorter.
int openingEndFrame() { return gametest::shippedManifest().find("opening")->frameOfLabel("end"); }

}  // namespace

TEST(Boot, OpeningPlaysToItsEndThenTheTransitionLeadsHome) {
  Game g;
  ScreenLog screens(g.stage);
  g.game.setObserver(&screens);
  EXPECT_EQ(g.device.quality(), platform::Quality::Medium);
  EXPECT_TRUE(g.device.fullScreen());
  const int end = openingEndFrame();
  ASSERT_GT(end, 1);
  // The opening reaches "end" after end-1 ticks; the transition created there reaches its frame 33
  // 32 ticks later; the tick after that leaves the boot screen.
  g.ticks(end - 1 + 32);
  // godo is 2 while the transition runs and back at 1 once home is reached.
  EXPECT_EQ(g.game.godo, 2);
  EXPECT_EQ(g.stage.screenLabel(), "");
  EXPECT_TRUE(screens.entered.empty());
  g.ticks(1);
  // One tick after end - 1 + 32 is end + 32; an opening whose end is frame 100 would enter home at
  // tick 132.
  const std::string tick = std::to_string(end + 32);
  EXPECT_EQ(screens.entered, (std::vector<std::string>{"loaddata@" + tick + " mapx 2", "home@" + tick + " mapx 3"}));
  EXPECT_EQ(g.game.mapx, 3);
  EXPECT_EQ(g.game.godo, 1);
  EXPECT_EQ(g.stage.find("opening"), nullptr);
  EXPECT_EQ(g.stage.find("logox"), nullptr);
}

TEST(Boot, AClickSkipsToTheEndAndFurtherClicksChangeNothing) {
  Game g;
  ScreenLog screens(g.stage);
  g.game.setObserver(&screens);
  g.click("opening");
  EXPECT_EQ(g.stage.find("opening")->currentFrame(), openingEndFrame());
  g.ticks(10);
  // Set by hand so that the second click leaves a trace: musicplay going back to 1 proves the
  // click was handled, even though the transition goes on undisturbed.
  g.game.musicplay = 2;
  g.click("opening");
  EXPECT_EQ(g.game.musicplay, 1);
  // 10 + 22 = 32 ticks bring the transition to frame 33. Had the second click started it again, it
  // would be at frame 23 and home would come later.
  g.ticks(22);
  EXPECT_TRUE(screens.entered.empty()) << "the transition is at frame 33 only now";
  g.ticks(1);
  EXPECT_EQ(screens.entered, (std::vector<std::string>{"loaddata@33 mapx 2", "home@33 mapx 3"}));
}

TEST(Boot, TheLoadRebuildsTheCatalogue) {
  Game g;
  EXPECT_EQ(g.game.namex[5], "name") << "boot placeholders";
  EXPECT_EQ(g.game.creditsx[5], "credits");
  EXPECT_EQ(g.game.rarex[5], 0);
  g.toHome();
  const game::GameContent content = gametest::shippedContent();
  for (const data::CharacterContent& ch : content.characters) {
    EXPECT_EQ(g.game.namex[ch.id], ch.name);
    EXPECT_EQ(g.game.quotex[ch.id], ch.quote);
    EXPECT_EQ(g.game.creditsx[ch.id], ch.credit);
  }
  struct Slot {
    int id, rarity;
    bool content;
  };
  // The rows sit on both sides of the edges, such as 25 with content and 26 without. Rarity is set
  // for a slot without content too, while its texts stay placeholders.
  for (const Slot s : {Slot{1, 1, true}, {25, 1, true}, {26, 1, false}, {76, 2, false}, {120, 3, true},
                       {121, 3, false}, {220, 5, true}, {221, 5, false}, {300, 5, false},
                       {310, 6, true}, {311, 6, false}, {400, 6, false}}) {
    EXPECT_EQ(g.game.rarex[s.id], s.rarity) << s.id;
    EXPECT_EQ(g.game.atkx[s.id], 10);
    EXPECT_EQ(g.game.hpx[s.id], 10);
    EXPECT_EQ(g.game.namex[s.id] == "name", !s.content) << s.id;
    if (!s.content) {
      EXPECT_EQ(g.game.quotex[s.id], "quote");
      EXPECT_EQ(g.game.creditsx[s.id], "creditsname");
    }
  }
}
