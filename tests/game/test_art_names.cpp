// The names the game addresses, checked against the shipped artwork: every path of every list
// exists where the list says, with the labels and the frames the game needs.

#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "shell/art_check.h"
#include "shell/art_names.h"

namespace {

using game::ArtList;
using game::ArtName;

const stage::Element* resolve(const stage::Symbol& symbol, std::string_view path, int frame) {
  return game::resolveArtPath(symbol, path, frame);
}

// Gives the text of the fault, or an empty string when the art has what the name asks for.
// Existence is passed apart from the symbol, so a null symbol need not mean a missing element.
std::string check(const ArtName& name, const stage::Symbol* symbol, bool exists) {
  return game::artNameFault(name, symbol, exists);
}

}  // namespace

TEST(ArtNames, EveryScreenListMatchesTheShippedArt) {
  const stage::Manifest& art = gametest::shippedManifest();
  const stage::Symbol& main = art.main();
  for (const ArtList& list : game::screenArt()) {
    // A list without an owner is looked up on frame 1 of the main timeline, the others on the
    // frame that bears the owner's name as its label.
    const int frame = list.owner.empty() ? 1 : main.frameOfLabel(list.owner);
    ASSERT_GT(frame, 0) << "no screen \"" << list.owner << "\"";
    for (const ArtName& name : list.names) {
      const stage::Element* e = resolve(main, name.path, frame);
      EXPECT_EQ(check(name, e ? e->symbol : nullptr, e != nullptr), "")
          << "screen \"" << list.owner << "\": " << name.path;
    }
  }
}

TEST(ArtNames, EveryClassListMatchesEverySymbolOfItsClass) {
  const stage::Manifest& art = gametest::shippedManifest();
  for (const ArtList& list : game::classArt()) {
    // Counted so that a class no symbol carries fails below, instead of passing because nothing
    // was compared.
    int symbols = 0;
    for (const auto& [symbolName, symbol] : art.symbols()) {
      if (symbol->className != list.owner) continue;
      ++symbols;
      for (const ArtName& name : list.names) {
        // An empty path means the symbol of the class itself: nothing is resolved, and the labels
        // and frames are checked on the symbol directly.
        const stage::Element* e = name.path.empty() ? nullptr : resolve(*symbol, name.path, 0);
        const stage::Symbol* at = name.path.empty() ? symbol.get() : e ? e->symbol : nullptr;
        EXPECT_EQ(check(name, at, name.path.empty() || e), "")
            << "class \"" << list.owner << "\" (symbol " << symbolName << "): \"" << name.path << "\"";
      }
    }
    EXPECT_GT(symbols, 0) << "no symbol of class \"" << list.owner << "\"";
  }
}

// The lists catch a wrong list too: a made-up name, label or frame count is reported.
TEST(ArtNames, TheCheckFindsWhatTheArtLacks) {
  const stage::Manifest& art = gametest::shippedManifest();
  const stage::Symbol& main = art.main();
  // The rows are resolved on home's frame, which is why "opening" is missing although the art
  // contains it.
  const int home = main.frameOfLabel("home");
  struct Case {
    ArtName name;
    const char* problem;
  };
  const Case cases[] = {
      {{"nosuchbutton"}, "no element"},
      {{"bottombar.nosuch"}, "no element"},
      {{"opening"}, "no element"},  // the boot screen's, not home's
      {{"gachabt", 3}, "needs 3 frames, has 2"},
      {{"revealx", 2, {"begin"}}, "no label \"begin\""},
  };
  for (const Case& c : cases) {
    const stage::Element* e = resolve(main, c.name.path, home);
    // The whole text is compared, so rewording a fault in artNameFault means changing the rows
    // above.
    EXPECT_EQ(check(c.name, e ? e->symbol : nullptr, e != nullptr), c.problem) << c.name.path;
  }
}

// Two kinds of absence are kept apart. A listed name that is not on the current screen gives null,
// which callers may test for; a name in no list throws, so a misspelt path cannot pass for an
// element that is merely absent.
TEST(ArtNames, ALookupOutsideTheListsFailsWithThePath) {
  gametest::Game g;
  g.toHome();
  EXPECT_NE(g.game.clip("gachabt"), nullptr);
  EXPECT_EQ(g.game.clip("opening"), nullptr) << "the boot screen's element, not on home";
  try {
    g.game.clip("bottombar.nosuchbt");
    ADD_FAILURE() << "an unlisted name was looked up quietly";
  } catch (const stage::ArtError& e) {
    // The path must be in the message, since it tells which lookup failed.
    EXPECT_NE(std::string(e.what()).find("bottombar.nosuchbt"), std::string::npos) << e.what();
  }
}
