// The headings of the panels and dialogs stand in the middle of their card's header, as the
// player reads them: a heading pushed aside looks like a slip of the layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "harness.h"

namespace {

// The header band at the top of a card, and the size from which a text there is its heading
// (the column captions under the rates panel's header are smaller).
constexpr double kHeaderBand = 110;
constexpr double kHeadingSize = 30;

bool isCard(const stage::Element& e) {
  return e.symbol == nullptr && e.primitive.kind == stage::PrimitiveKind::Image &&
         e.primitive.image.rfind("card_", 0) == 0;
}

double centreX(const stage::Element& e, int frame) {
  const stage::Transform t = e.transformAt(frame);
  return t.x + (e.primitive.box.x + e.primitive.box.w / 2) * t.scaleX;
}

}  // namespace

TEST(PanelTitles, EveryCardsHeadingIsCentredOnTheCard) {
  int headings = 0;
  for (const auto& [name, symbol] : gametest::shippedManifest().symbols()) {
    for (const stage::Element& card : symbol->elements) {
      if (!isCard(card)) continue;
      const double top = card.primitive.box.y + card.transformAt(card.from).y;
      for (const stage::Element& e : symbol->elements) {
        const stage::Primitive& p = e.primitive;
        if (e.symbol || p.kind != stage::PrimitiveKind::Text || p.align != stage::TextAlign::Center ||
            p.fontSize < kHeadingSize || e.to < card.from || e.from > card.to)
          continue;
        const int frame = std::max(e.from, card.from);
        const double y = p.box.y + e.transformAt(frame).y;
        if (y < top || y > top + kHeaderBand) continue;
        ++headings;
        EXPECT_NEAR(centreX(e, frame), centreX(card, frame), 1.0)
            << "\"" << p.text << "\" in " << name << " on " << card.primitive.image;
      }
    }
  }
  EXPECT_GT(headings, 0) << "no heading found: the art has moved away from this test";
}
