/*
 * Checks the collection screen, where one set of 25 slot clips serves all six pages. The page sets
 * an offset, addnum, and slot n stands for id n + addnum; slots past the page's count are hidden.
 * Releasing a slot's button fills the detail panel for that id and hides the page until the panel
 * is closed. As the clips are shared, what one page leaves on a slot can still be there on the
 * next, and several tests look for that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

using gametest::Game;

namespace {

// Builds "u3" for the slot itself, or "u3.lockx" when a child is named.
std::string slot(int n, const char* child = "") {
  return "u" + std::to_string(n) + (*child ? std::string(".") + child : "");
}

void toCollection(Game& g) {
  g.click("bottombar.collectionbt");
  ASSERT_EQ(g.stage.screenLabel(), "collection");
}

// A missing clip is reported with its path and gives -1, which matches no frame, so the test goes
// on instead of following a null pointer.
int frameOf(Game& g, const std::string& path) {
  const stage::Clip* c = g.stage.find(path);
  EXPECT_NE(c, nullptr) << path;
  return c ? c->currentFrame() : -1;
}

std::string textOf(Game& g, const std::string& path) {
  const stage::Clip* c = g.stage.find(path);
  EXPECT_NE(c, nullptr) << path;
  return c ? c->text() : "<missing>";
}

bool shown(Game& g, const std::string& path) {
  const stage::Clip* c = g.stage.find(path);
  EXPECT_NE(c, nullptr) << path;
  return c && c->visible();
}

// The parts that make way for the detail panel, besides the slots.
const char* const kPageParts[] = {"eggtop", "eggbottom", "showthing", "bottombar"};

}  // namespace

TEST(Collection, EachPageShowsItsRaritysCharactersAndHidesTheRest) {
  Game g;
  g.toHome();
  toCollection(g);
  struct Page {
    int page, offset, shown;
  };
  // The screen opens on page 1; then each row taps its page button, the last two the page shown.
  bool entered = true;
  for (const Page p : {Page{1, 0, 25}, {6, 300, 10}, {3, 100, 20}, {4, 150, 20}, {5, 200, 20}, {2, 50, 25},
                       {1, 0, 25}, {1, 0, 25}}) {
    // The first row checks the screen as it opened, so no button is tapped for it.
    if (!entered) {
      g.plays();
      g.release("eggbottom.starbt" + std::to_string(p.page));
      EXPECT_EQ(g.plays(), (std::vector<std::string>{"sfx:clicksfx"})) << "page " << p.page;
    }
    entered = false;
    EXPECT_EQ(g.game.unitpage, p.page);
    // Page 6 has offset 300, so its tenth and last character is id 310.
    EXPECT_EQ(g.game.addnum, p.offset);
    for (const char* layer : {"bgxx", "eggtop", "eggbottom.eggon"}) EXPECT_EQ(frameOf(g, layer), p.page) << layer;
    for (int n = 1; n <= 25; ++n) {
      EXPECT_EQ(shown(g, slot(n)), n <= p.shown) << "page " << p.page << " slot " << n;
      // Checked for hidden slots as well: on page 6 slot 25 is out of sight but still stands at
      // frame 325.
      EXPECT_EQ(frameOf(g, slot(n, "char")), n + p.offset) << "page " << p.page << " slot " << n;
      EXPECT_EQ(frameOf(g, slot(n, "lockx")), 2) << "a new account owns nothing";
    }
  }
}

TEST(Collection, FirstVisitOpensOnPageOneWithEveryCharacterLocked) {
  Game g;
  g.toHome();
  toCollection(g);
  EXPECT_EQ(g.game.unitpage, 1);
  for (int n = 1; n <= 25; ++n) {
    EXPECT_EQ(frameOf(g, slot(n, "char")), n);
    EXPECT_EQ(frameOf(g, slot(n, "lockx")), 2);
    EXPECT_EQ(frameOf(g, slot(n, "lockx.shade")), n) << "the locked look is this character's outline";
  }
}

TEST(Collection, OwnedSlotsShowTheirLevelAndLockedOnesKeepTheirOldText) {
  Game g;
  g.toHome();
  g.game.c[3] = 3;
  g.game.c[7] = 100000;
  // Id 51 is slot 1 of page 2, the same clip that shows id 1 on page 1.
  g.game.c[51] = 4;
  toCollection(g);
  EXPECT_EQ(frameOf(g, slot(3, "lockx")), 3);
  EXPECT_EQ(textOf(g, slot(3, "lvlx")), "Lv.3");
  EXPECT_EQ(textOf(g, slot(7, "lvlx")), "Lv.100000");
  EXPECT_EQ(frameOf(g, slot(1, "lockx")), 2);
  EXPECT_EQ(textOf(g, slot(1, "lvlx")), "");

  g.release("eggbottom.starbt2");
  EXPECT_EQ(frameOf(g, slot(1, "lockx")), 3);
  EXPECT_EQ(textOf(g, slot(1, "lvlx")), "Lv.4");
  // Back on page 1 the slot stands for id 1, which is not owned. It gets the locked frame, but its
  // text is not rewritten and keeps the level of id 51.
  g.release("eggbottom.starbt1");
  EXPECT_EQ(frameOf(g, slot(1, "lockx")), 2);
  EXPECT_EQ(textOf(g, slot(1, "lvlx")), "Lv.4") << "the locked look covers the text it leaves";
}

TEST(Collection, ASlotOpensTheDetailPanelFilledFromTheCatalogue) {
  Game g;
  g.toHome();
  g.game.c[3] = 3;
  g.game.c[305] = 12;
  toCollection(g);
  struct Case {
    int page, slot, id, rarity;
    const char* level;
  };
  // Page 4, slot 20 gives 150 + 20 = 170. That character is not owned, so the row also shows that
  // a locked slot opens the panel, with level 0.
  for (const Case k : {Case{1, 3, 3, 1, "Level 3"}, {6, 5, 305, 6, "Level 12"}, {4, 20, 170, 4, "Level 0"}}) {
    g.release("eggbottom.starbt" + std::to_string(k.page));
    g.plays();
    g.release(slot(k.slot, "bt"));
    EXPECT_EQ(g.plays(), (std::vector<std::string>{"sfx:clicksfx"}));
    // btpick holds the slot on the page, unitpick the id after the offset is added.
    EXPECT_EQ(g.game.btpick, k.slot);
    EXPECT_EQ(g.game.unitpick, k.id);
    EXPECT_EQ(frameOf(g, "showunit"), 2);
    EXPECT_EQ(frameOf(g, "showunit.char"), k.id);
    for (const char* r : {"showunit.charname", "showunit.rarity", "showunit.rarityx"})
      EXPECT_EQ(frameOf(g, r), k.rarity) << r;
    EXPECT_EQ(textOf(g, "showunit.charname.namex"), g.game.namex[k.id]);
    EXPECT_EQ(textOf(g, "showunit.charname.namexx"), g.game.namex[k.id]);
    EXPECT_NE(g.game.namex[k.id], "name") << "a real character";
    EXPECT_EQ(textOf(g, "showunit.lb.lb"), k.level);
    EXPECT_EQ(textOf(g, "showunit.quotex"), g.game.quotex[k.id]);
    EXPECT_EQ(textOf(g, "showunit.creditsx"), g.game.creditsx[k.id]);
    // The page buttons are hidden while the panel is open, so the next row could not change the
    // page without this.
    g.release("showunit.closebt");
  }
}

TEST(Collection, ThePanelPutsThePageAwayAndClosingBringsItBackAsItWas) {
  Game g;
  g.toHome();
  g.game.c[302] = 2;
  toCollection(g);
  g.release("eggbottom.starbt6");
  // The points are taken while the page is still visible, because centre reports a fault for an
  // element that cannot be hit.
  const stage::Point pageButton = g.centre("eggbottom.starbt2");
  const stage::Point otherSlot = g.centre(slot(9, "bt"));
  const stage::Point bar = g.centre("bottombar.optionsbt");
  g.release(slot(2, "bt"));
  for (int n = 1; n <= 25; ++n) EXPECT_FALSE(shown(g, slot(n))) << n;
  for (const char* part : kPageParts) EXPECT_FALSE(shown(g, part)) << part;

  // Nothing beneath the open panel can be chosen.
  g.plays();
  // One point for each kind of control beneath: a page button, another slot and the bottom bar.
  for (const stage::Point p : {pageButton, otherSlot, bar}) {
    g.stage.press(p);
    g.stage.release(p);
  }
  EXPECT_TRUE(g.plays().empty());
  EXPECT_EQ(g.game.unitpage, 6);
  EXPECT_EQ(g.game.btpick, 2);
  EXPECT_EQ(g.stage.screenLabel(), "collection");

  g.release("showunit.closebt");
  EXPECT_EQ(g.plays(), (std::vector<std::string>{"sfx:clicksfx"}));
  EXPECT_EQ(frameOf(g, "showunit"), 1);
  // Closing must bring back the ten slots of page 6, not all 25.
  for (int n = 1; n <= 25; ++n) EXPECT_EQ(shown(g, slot(n)), n <= 10) << n;
  for (const char* part : kPageParts) EXPECT_TRUE(shown(g, part)) << part;
  EXPECT_EQ(textOf(g, slot(2, "lvlx")), "Lv.2");
  EXPECT_EQ(frameOf(g, slot(1, "lockx")), 2);
}

TEST(Collection, HiddenSlotsTakeNoTaps) {
  Game g;
  g.toHome();
  toCollection(g);
  g.release("eggbottom.starbt6");
  // The first hidden slot of page 6, one in the middle and the last. tapOver aims where the button
  // would be without complaining that it is hidden.
  for (int n : {11, 18, 25}) {
    g.tapOver(slot(n, "bt"));
    EXPECT_EQ(g.game.btpick, 0) << n;
    EXPECT_EQ(frameOf(g, "showunit"), 1) << n;
  }
}

// Handlers added again on each entry would pile up, and by this fourth visit one tap would click
// several times. Five taps must give exactly five sounds.
TEST(Collection, EveryControlHasOneHandlerHoweverOftenTheScreenIsEntered) {
  Game g;
  g.toHome();
  for (int visit = 0; visit < 3; ++visit) {
    toCollection(g);
    g.click("bottombar.gachabt");
  }
  toCollection(g);
  g.plays();
  g.release("eggbottom.starbt3");
  g.release(slot(4, "bt"));
  g.release("showunit.closebt");
  g.release(slot(4, "bt"));
  g.release("showunit.closebt");
  EXPECT_EQ(g.plays().size(), 5u) << "one click per tap";
}

TEST(Collection, ThePageChosenLastSurvivesLeavingAndADataResetButNotARestart) {
  platform::MemoryStorage disk;
  {
    Game g(&disk);
    g.toHome();
    toCollection(g);
    g.release("eggbottom.starbt4");
    g.click("bottombar.optionsbt");
    toCollection(g);
    EXPECT_EQ(g.game.unitpage, 4);
    // Page 4 has offset 150, so its first slot shows id 151.
    EXPECT_EQ(frameOf(g, slot(1, "char")), 151);
    EXPECT_EQ(frameOf(g, "bgxx"), 4);
    EXPECT_EQ(g.game.btpick, 0) << "a new visit starts with no slot picked";

    // With firsttime at 1, entering loaddata starts the data afresh. It leads on to home within
    // the same call, so no tick is needed before the check.
    g.game.firsttime = 1;
    g.stage.run([&] { g.game.requestScreen("loaddata"); });
    ASSERT_EQ(g.stage.screenLabel(), "home");
    toCollection(g);
    EXPECT_EQ(g.game.unitpage, 4);
    EXPECT_EQ(frameOf(g, "eggbottom.eggon"), 4);
  }
  // A new game on the same storage opens on page 1, so the page lives in memory and is not part of
  // the save.
  Game restarted(&disk);
  restarted.toHome();
  toCollection(restarted);
  EXPECT_EQ(restarted.game.unitpage, 1);
  EXPECT_EQ(frameOf(restarted, slot(1, "char")), 1);
}
