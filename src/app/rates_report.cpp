/*
 * Turns an audit result into text, as an aligned table with explanatory notes or as a standalone
 * SVG bar chart. Both go through the same printf-style helper and the same wording of p-values and
 * star counts, so the two outputs agree on them. The table covers rarities and characters, the
 * chart rarities alone. Neither recomputes a statistic: the fits and p-values are printed as the
 * audit left them.
 */
#include "app/rates_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace app {

namespace {

template <typename... Args>
std::string format(const char* pattern, Args... args) {
  // The first call writes nothing and returns the length needed; the second fills the string, with
  // the + 1 covering the terminator that std::string keeps room for. The arguments reach a C
  // variadic function, so callers pass c_str() for strings and cast 64-bit counts to match %llu.
  std::string text(std::size_t(std::snprintf(nullptr, 0, pattern, args...)), '\0');
  std::snprintf(text.data(), text.size() + 1, pattern, args...);
  return text;
}

// Four decimals would show a tiny p-value as 0.0000, so 0.00003 is written 3.0e-05 instead.
std::string pText(double p) { return p < 1e-4 ? format("%.1e", p) : format("%.4f", p); }

std::string fitLine(const char* what, const AuditFit& f) {
  return format("%s: chi-square %.2f with %d degrees of freedom, p = %s\n", what, f.chiSquare, f.dof,
                pText(f.pValue).c_str());
}

std::string starsText(int rarity) { return std::to_string(rarity) + (rarity == 1 ? " star" : " stars"); }

}  // namespace

std::string ratesAuditTable(const AuditResult& r) {
  std::string out = format("Rates audit: %llu draws through the game's own draw, seed %llu\n",
                           static_cast<unsigned long long>(r.draws), static_cast<unsigned long long>(r.seed));
  out += "published: the chance the rates panel shows; observed: the share of the draws;\n"
         "p: chi-square p-value of the row against all the other rows together\n\n";
  out += "rarity     published   observed       draws  p\n";
  for (const AuditRow& row : r.rarities)
    out += format("%-9s %8.3f %% %8.3f %% %11llu  %s\n", starsText(row.rarity).c_str(), row.published,
                  row.observed, static_cast<unsigned long long>(row.draws), pText(row.pValue).c_str());
  out += fitLine("all rarities", r.rarityFit);

  // Starts at the length of the "character" heading, so that short names do not push the heading
  // out of line.
  std::size_t nameWidth = 9;
  for (const AuditRow& row : r.characters) nameWidth = std::max(nameWidth, row.name.size());
  out += format("\n %3s  %-*s  %-7s  published   observed       draws  p\n", "id", int(nameWidth), "character",
                "rarity");
  for (const AuditRow& row : r.characters)
    out += format(" %3d  %-*s  %-7d %8.3f %% %8.3f %% %11llu  %s\n", row.id, int(nameWidth), row.name.c_str(),
                  row.rarity, row.published, row.observed, static_cast<unsigned long long>(row.draws),
                  pText(row.pValue).c_str());
  out += fitLine("all characters", r.characterFit);

  // Rows with no published chance expect nothing and would trigger the warning every time, so they
  // are passed over. If no row is left, the huge start value keeps the warning away. A character
  // at 0.02 % expects 2 draws in 10,000, which is under 5, but 20 in 100,000.
  double smallestExpected = 1e300;
  for (const AuditRow& row : r.characters)
    if (row.published > 0) smallestExpected = std::min(smallestExpected, row.published / 100 * double(r.draws));
  out += "\nA p-value below 0.001 says the draw does not follow the published chances. Among "
         "this many rows\na few below 0.05 are expected by chance alone.\n";
  if (smallestExpected < 5)
    out += "Some characters expect fewer than 5 draws: their p-values are rough; audit more draws.\n";
  for (const std::string& note : r.notes) out += "Note: " + note + "\n";
  return out;
}

std::string ratesAuditChart(const AuditResult& r) {
  constexpr double width = 720, height = 440, left = 70, right = 20, top = 78, bottom = 70;
  constexpr const char* publishedFill = "#ffb3d5";
  constexpr const char* observedFill = "#d94d8c";
  // The margins leave a plot of 630 by 292 for the bars; the title, axis figures, star labels and
  // legend sit in the margins.
  const double plotW = width - left - right, plotH = height - top - bottom;
  double highest = 0;
  for (const AuditRow& row : r.rarities) highest = std::max({highest, row.published, row.observed});
  // Rounds the tallest bar up to a multiple of 5, so that the top gridline closes the plot: 43.2
  // gives 45. The minimum of 5 keeps yOf from dividing by zero when the shares are all 0.
  const double yMax = std::max(5.0, std::ceil(highest / 5) * 5);
  // SVG's y runs downward, so the scale is flipped: with yMax 45, 0 % lands at 370 on the base
  // line, 22.5 % at 224 and 45 % at 78.
  auto yOf = [&](double percent) { return top + plotH * (1 - percent / yMax); };

  std::string svg = format(R"(<svg xmlns="http://www.w3.org/2000/svg" width="%g" height="%g" viewBox="0 0 %g %g" )"
                           R"(font-family="DejaVu Sans, Verdana, sans-serif">)"
                           "\n",
                           width, height, width, height);
  svg += format(R"(<rect width="%g" height="%g" fill="#fffaf2"/>)" "\n", width, height);
  svg += format(R"(<text x="%g" y="30" font-size="20" font-weight="bold" fill="#4a3350">)"
                "Rarity shares: published and observed</text>\n",
                left);
  svg += format(R"(<text x="%g" y="54" font-size="14" fill="#4a3350">%llu draws, seed %llu; )"
                "all rarities: chi-square %.2f, %d degrees of freedom, p = %s</text>\n",
                left, static_cast<unsigned long long>(r.draws), static_cast<unsigned long long>(r.seed),
                r.rarityFit.chiSquare, r.rarityFit.dof, pText(r.rarityFit.pValue).c_str());
  for (double tick = 0; tick <= yMax + 1e-9; tick += 5) {
    const double y = yOf(tick);
    svg += format(R"(<line x1="%g" y1="%.1f" x2="%g" y2="%.1f" stroke="#e8d8e0"/>)"
                  R"(<text x="%g" y="%.1f" font-size="12" text-anchor="end" fill="#4a3350">%g%%</text>)" "\n",
                  left, y, width - right, y, left - 8, y + 4, tick);
  }
  // Six rarities get 105 units each and bars 35.7 wide. A pair with its gap of 4 takes 75.4, which
  // leaves 29.6 between neighbouring groups.
  const double group = plotW / double(r.rarities.size()), bar = group * 0.34;
  for (std::size_t i = 0; i < r.rarities.size(); ++i) {
    const AuditRow& row = r.rarities[i];
    const double x = left + group * double(i) + group / 2;
    auto drawBar = [&](double x0, double percent, const char* fill, const char* label) {
      // A rectangle is placed by its top edge, so its height is what remains down to the base
      // line; the label sits 5 units above it.
      const double y = yOf(percent);
      svg += format(R"(<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s" stroke="#b23a72"/>)"
                    R"(<text x="%.1f" y="%.1f" font-size="11" text-anchor="middle" fill="#4a3350">%s</text>)" "\n",
                    x0, y, bar, top + plotH - y, fill, x0 + bar / 2, y - 5, label);
    };
    drawBar(x - bar - 2, row.published, publishedFill, format("%g%%", row.published).c_str());
    drawBar(x + 2, row.observed, observedFill, format("%.2f%%", row.observed).c_str());
    svg += format(R"(<text x="%.1f" y="%g" font-size="14" text-anchor="middle" fill="#4a3350">%s</text>)" "\n", x,
                  top + plotH + 22, starsText(row.rarity).c_str());
  }
  // Drawn after the bars because SVG paints in document order, which puts the base line over their
  // lower edges.
  svg += format(R"(<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="#4a3350"/>)" "\n", left, top + plotH,
                width - right, top + plotH);
  // This is the baseline of the legend's lettering. The 14-unit squares start 11 above it and so
  // reach 3 below, level with the text.
  const double legendY = height - 22;
  svg += format(R"(<rect x="%g" y="%g" width="14" height="14" fill="%s" stroke="#b23a72"/>)"
                R"(<text x="%g" y="%g" font-size="13" fill="#4a3350">published (the rates panel)</text>)"
                R"(<rect x="%g" y="%g" width="14" height="14" fill="%s" stroke="#b23a72"/>)"
                R"(<text x="%g" y="%g" font-size="13" fill="#4a3350">observed (the game's draw)</text>)" "\n",
                left, legendY - 11, publishedFill, left + 20, legendY, left + 260, legendY - 11, observedFill,
                left + 280, legendY);
  svg += "</svg>\n";
  return svg;
}

}  // namespace app
