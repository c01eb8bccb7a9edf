/*
 * Recovers the published chances from lettering in the art manifest. The panel's texts are
 * gathered with their positions on one frame; a heading is then found by its exact wording, and
 * the percentages lined up below it become the rows of its column. Both columns are read from the
 * same gathered list, and rates come back only when each column has as many rows as its array;
 * otherwise `error` tells which heading or column failed.
 */
#include "app/published_rates.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace app {

namespace {

constexpr const char* kPanel = "rates_panel";
constexpr int kOpenFrame = 2;
// Texts drawn twice a few pixels apart (a shadow under the lettering) are one row.
constexpr double kSameRow = 10;

struct PlacedText {
  double x, y;
  const std::string* text;
};

// The result points at strings inside `panel`, so it must not outlive the manifest.
std::vector<PlacedText> textsOnOpenPanel(const stage::Symbol& panel) {
  std::vector<PlacedText> texts;
  for (const stage::Element& e : panel.elements) {
    if (e.symbol || e.primitive.kind != stage::PrimitiveKind::Text || !e.spans(kOpenFrame)) continue;
    const stage::Transform t = e.transformAt(kOpenFrame);
    texts.push_back({t.x + e.primitive.box.x, t.y + e.primitive.box.y, &e.primitive.text});
  }
  return texts;
}

std::optional<double> percent(const std::string& text) {
  if (text.size() < 2 || text.back() != '%') return std::nullopt;
  // strtod, not from_chars: not every standard library reads doubles with from_chars yet.
  const std::string digits = text.substr(0, text.size() - 1);
  char* stop = nullptr;
  const double value = std::strtod(digits.c_str(), &stop);
  // strtod skips leading blanks and stops quietly at the first character it cannot use, so both
  // ends are checked: "12.5%" gives 12.5, while " 5%", "5 %" and "x%" give nothing.
  if (digits.empty() || std::isspace(static_cast<unsigned char>(digits[0])) || stop != digits.c_str() + digits.size())
    return std::nullopt;
  return value;
}

// The percentages under the heading `title`, top to bottom, one per row.
bool readColumn(const std::vector<PlacedText>& texts, const std::string& title, std::array<double, 6>& out,
                std::string& error) {
  const auto heading = std::find_if(texts.begin(), texts.end(), [&](const PlacedText& t) { return *t.text == title; });
  if (heading == texts.end()) {
    error = std::string("the rates panel (") + kPanel + " in the art manifest) has no \"" + title + "\" heading";
    return false;
  }
  std::vector<PlacedText> column;
  // Below the heading means a larger y, and in its column means an x less than 1 away.
  for (const PlacedText& t : texts)
    if (std::abs(t.x - heading->x) < 1 && t.y > heading->y && percent(*t.text)) column.push_back(t);
  std::sort(column.begin(), column.end(), [](const PlacedText& a, const PlacedText& b) { return a.y < b.y; });
  std::vector<double> rows;
  // Starts far above the panel so that the first text opens a row.
  double lastY = -1e9;
  for (const PlacedText& t : column) {
    if (t.y - lastY >= kSameRow) rows.push_back(*percent(*t.text));
    // Moves on even past a skipped text, so each text is compared with its neighbour: y 100, 103
    // and 140 make two rows.
    lastY = t.y;
  }
  if (rows.size() != out.size()) {
    error = std::string("the rates panel's \"") + title + "\" column shows " + std::to_string(rows.size()) +
            " percentages, not one for each of the " + std::to_string(out.size()) + " rarities";
    return false;
  }
  std::copy(rows.begin(), rows.end(), out.begin());
  return true;
}

}  // namespace

std::optional<PublishedRates> readPublishedRates(const stage::Manifest& manifest, std::string& error) {
  const stage::Symbol* panel = manifest.find(kPanel);
  if (!panel) {
    error = std::string("the art manifest has no ") + kPanel + " to read the published rates from";
    return std::nullopt;
  }
  const std::vector<PlacedText> texts = textsOnOpenPanel(*panel);
  PublishedRates rates;
  if (!readColumn(texts, "Chance", rates.rarity, error) || !readColumn(texts, "Each", rates.perCharacter, error))
    return std::nullopt;
  return rates;
}

}  // namespace app
