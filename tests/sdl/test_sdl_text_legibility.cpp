// Every text of the summon screen is legible in the game's own pictures: on the reveal of every
// rarity (with the longest name of that rarity), and with both panels open. A text's pixels are
// those that change when it alone is hidden; what lies behind it is that second picture.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "game/harness.h"
#include "platform/sdl/screenshot.h"
#include "test_sdl_display_fixture.h"

namespace {

// The tests bring the game to a screen, gather its shown texts, and render the stage once whole
// and once more with each text hidden in turn. Where two renders differ, the text's own colour is
// measured against the pixel behind it by the WCAG contrast formula, which yields a share of
// legible pixels and a letter height. Failures are gathered into one message, empty when every
// text passes. All renders share one live stage, so each text must be shown again before the next
// is hidden.
constexpr double kMinContrast = 4.5;
constexpr double kMinShareAbove = 0.95;  // of a text's pixels: sparkles may cross a letter
constexpr double kMinNameHeight = 26;    // stage pixels from the top of a name's letters to the bottom

// Undoes the sRGB curve to get linear light from 0 to 1. Dark values take the straight segment: 10
// gives about 0.039, then 0.003.
double channel(Uint8 v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// The weights add up to 1, so black gives 0 and white gives 1.
double luminance(Uint8 r, Uint8 g, Uint8 b) {
  return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}
// The lighter value goes on top whichever argument it is, so the result runs from 1 for equal
// colours to 1.05 / 0.05 = 21 for black and white.
double contrast(double a, double b) {
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The walk upwards stops below the root, whose name is left out, so paths begin with a top-level
// clip, as in "statsshow.closebt". The tests filter readings by the start and end of these paths.
std::string pathOf(const stage::Clip& clip) {
  std::string path = clip.name().empty() ? "?" : clip.name();
  for (const stage::Clip* p = clip.parent(); p && p->parent(); p = p->parent())
    path = (p->name().empty() ? "?" : p->name()) + "." + path;
  return path;
}

// The darker copy drawn just under a text to lift it is part of that text, not one of its own.
bool isShadeOfSibling(const stage::Clip& clip) {
  // The clip must have a parent, since the search runs through that parent's children.
  const auto& siblings = clip.parent()->children();
  const auto me = std::find(siblings.begin(), siblings.end(), &clip);
  const stage::Rect box = clip.stage().worldBounds(clip);
  // Only siblings after this clip are compared, so of two matching texts the earlier is dropped
  // and the later kept. Offsets of up to 4 on each axis match; 5 on either does not.
  return std::any_of(me + 1, siblings.end(), [&](const stage::Clip* s) {
    if (!s->isPrimitive() || s->primitive()->kind != stage::PrimitiveKind::Text ||
        s->text() != clip.text())
      return false;
    const stage::Rect other = clip.stage().worldBounds(*s);
    return std::abs(other.x - box.x) <= 4 && std::abs(other.y - box.y) <= 4;
  });
}

// A hidden or fully transparent clip ends the walk for its whole subtree, so a visible child
// inside it is not collected.
void shownTexts(stage::Clip& clip, std::vector<stage::Clip*>& out) {
  if (!clip.visible() || clip.transform().alpha <= 0) return;
  if (clip.isPrimitive() && clip.primitive()->kind == stage::PrimitiveKind::Text &&
      !clip.text().empty() && !isShadeOfSibling(clip))
    out.push_back(&clip);
  for (stage::Clip* child : clip.children()) shownTexts(*child, out);
}

struct Pixels {
  int w = 0, h = 0;
  std::vector<SDL_Color> at;
  explicit Pixels(const SDL_Surface& s) : w(s.w), h(s.h), at(std::size_t(s.w) * s.h) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Uint32 v = 0;
        // Assumes four bytes per pixel, and steps by pitch because rows may carry padding.
        std::memcpy(&v, static_cast<const Uint8*>(s.pixels) + y * s.pitch + x * 4, 4);
        SDL_Color& c = at[std::size_t(y) * w + x];
        SDL_GetRGB(v, s.format, &c.r, &c.g, &c.b);
      }
  }
};

struct Reading {
  std::string path, text;
  int pixels = 0;
  double shareAbove = 0;  // of its pixels, those whose background contrasts enough
  double height = 0;      // of its letters
};

// Reads every shown text of the stage as it stands.
std::vector<Reading> readTexts(gametest::Game& g, sdl::Screenshotter& shot) {
  std::vector<stage::Clip*> texts;
  shownTexts(g.stage.root(), texts);
  const Pixels full(shot.render(g.stage));
  std::vector<Reading> out;
  for (stage::Clip* t : texts) {
    t->setVisible(false);
    const Pixels behind(shot.render(g.stage));
    t->setVisible(true);
    // The field's colour stands for the ink, not the rendered pixel, so blended letter edges do
    // not lower the contrast.
    const stage::Color ink = t->primitive()->textColor;
    const double inkLum = luminance(ink.r, ink.g, ink.b);
    Reading r{pathOf(*t), t->text()};
    // These starting values make a text without pixels come out with a negative height, which
    // fails any minimum.
    int above = 0, top = full.h, bottom = -1;
    for (std::size_t i = 0; i < full.at.size(); ++i) {
      const SDL_Color a = full.at[i], b = behind.at[i];
      // Faint changes are ignored: differences of 8, 8 and 7 sum to 23 and are skipped, while 8, 8
      // and 8 count.
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 24) continue;
      ++r.pixels;
      if (contrast(inkLum, luminance(b.r, b.g, b.b)) >= kMinContrast) ++above;
      top = std::min(top, int(i) / full.w);
      bottom = std::max(bottom, int(i) / full.w);
    }
    r.shareAbove = r.pixels ? double(above) / r.pixels : 0;
    // Both end rows count, so letters from row 10 to row 35 are 26 high.
    r.height = bottom - top + 1;
    out.push_back(r);
  }
  return out;
}

// A text without pixels also has a share of 0, so that case is tested first to get its own
// message.
std::string illegible(const std::vector<Reading>& readings) {
  std::ostringstream out;
  for (const Reading& r : readings)
    if (r.pixels == 0)
      out << "  " << r.path << " \"" << r.text << "\" cannot be seen\n";
    else if (r.shareAbove < kMinShareAbove)
      out << "  " << r.path << " \"" << r.text << "\": only " << std::lround(100 * r.shareAbove)
          << "% of its pixels stand out " << kMinContrast << ":1 from what is behind them\n";
  return out.str();
}

class TextLegibility : public ::testing::Test {
 protected:
  gametest::Game g;
  sdl::Screenshotter shot{gametest::shippedManifest(), sdltest::fontPath()};
};

// The ids from first to last, both included, are searched for the longest name; roll is the first
// number given to the random source.
struct Band {
  int rarity, roll, first, last;
};
constexpr Band kBands[] = {{1, 1, 1, 25},     {2, 30, 51, 75},    {3, 60, 101, 120},
                           {4, 80, 151, 170}, {5, 90, 201, 220}, {6, 99, 301, 310}};

TEST_F(TextLegibility, EveryRevealWithTheLongestNameOfItsRarity) {
  g.toHome();
  for (const Band& band : kBands) {
    int longest = band.first;
    for (int id = band.first; id <= band.last; ++id)
      if (g.game.namex[id].size() > g.game.namex[longest].size()) longest = id;
    // The name is given as an offset into its band: id 60 in 51 to 75 would be 9 of 25. The
    // assertion after the draw confirms that the intended id came up.
    g.random.draw(band.roll, longest - band.first, band.last - band.first + 1, 1, 60);
    g.drawOnce();
    ASSERT_EQ(g.game.gachaget, longest) << "rarity " << band.rarity;
    const std::vector<Reading> readings = readTexts(g, shot);
    EXPECT_EQ(illegible(readings), "") << "on the reveal of " << g.game.namex[longest];
    const auto name = std::find_if(readings.begin(), readings.end(),
                                   [](const Reading& r) { return r.path.ends_with("namex"); });
    // Stops the test before the iterator is dereferenced if no name was read.
    ASSERT_NE(name, readings.end());
    EXPECT_GE(name->height, kMinNameHeight) << g.game.namex[longest] << " is shrunk too small";
  }
}

TEST_F(TextLegibility, BothPanelsOpenCanBeReadAndClosed) {
  g.toHome();
  g.click("pullsbt");
  g.ticks(12);
  g.click("ratesbt");
  g.ticks(12);
  ASSERT_EQ(g.stage.find("statsshow")->currentFrame(), 2);
  ASSERT_EQ(g.stage.find("ratesshow")->currentFrame(), 2);
  std::vector<Reading> panels = readTexts(g, shot);
  // Drops the texts of the screen around the panels, so the count below, 31 in all, covers the
  // panels alone.
  std::erase_if(panels, [](const Reading& r) {
    return !r.path.starts_with("statsshow.") && !r.path.starts_with("ratesshow.");
  });
  EXPECT_EQ(panels.size(), 2 + 7 + 3 + 6 * 3 + 1u) << "titles, counts and total, headings, rows, note";
  EXPECT_EQ(illegible(panels), "");
  // The panels are closed one at a time, to show that closing the first leaves the other on its
  // open frame, 2.
  g.click("statsshow.closebt");
  g.ticks(12);
  EXPECT_EQ(g.stage.find("statsshow")->currentFrame(), 1) << "the statistics panel did not close";
  EXPECT_EQ(g.stage.find("ratesshow")->currentFrame(), 2);
  g.click("ratesshow.closebt");
  g.ticks(12);
  EXPECT_EQ(g.stage.find("ratesshow")->currentFrame(), 1) << "the rates panel did not close";
}

}  // namespace
