// The rates audit: its statistics, the chances it reads off the rates panel, and the program run.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <numeric>

#include "app/chi_square.h"
#include "app/command_line.h"
#include "app/rates_audit.h"
#include "run_binary.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// For an even number of degrees of freedom the upper tail has a closed form:
// e^(-x/2) times the sum over i < dof/2 of (x/2)^i / i!.
double evenDofTail(double x, int dof) {
  double term = 1, sum = 1;
  // The inner assignment runs first, so sum gets the updated term. With dof 4 and x 2 there is one
  // pass: term 1, sum 2, giving 2/e, about 0.736. With dof 2 the loop is skipped and e^(-x/2)
  // remains.
  for (int i = 1; i < dof / 2; ++i) sum += term *= x / 2 / i;
  return std::exp(-x / 2) * sum;
}

const app::Assets& shipped() {
  // Loaded on the first call and shared by the later ones. The lambda throws on failure because a
  // reference return has no way to report an error.
  static const app::Assets assets = [] {
    std::string error;
    auto loaded = app::loadAssets(QUIBBLO_SOURCE_ASSETS, error);
    if (!loaded) throw std::runtime_error(error);
    return std::move(*loaded);
  }();
  return assets;
}

// The shipped assets with the rates panel's elements edited.
app::Assets withRatesPanel(const std::function<void(json& elements)>& edit) {
  // The edit works on a parsed copy in memory and the shipped file stays as it is. The characters
  // still come from shipped(), so a test that edits the panel changes what is published and not
  // who can be drawn.
  json manifest = json::parse(apptest::readFile(fs::path(QUIBBLO_SOURCE_ASSETS) / "art" / "manifest.json"));
  edit(manifest["symbols"]["rates_panel"]["elements"]);
  return {QUIBBLO_SOURCE_ASSETS, stage::Manifest::parse(manifest.dump(), QUIBBLO_SOURCE_ASSETS "/art"),
          shipped().content};
}

void replaceTexts(json& elements, const std::string& from, const std::string& to) {
  // Compares whole texts, so replacing "3%" leaves "0.3%" alone. The contains check comes first
  // because operator[] on a mutable JSON object would add a null "text" to elements that have
  // none.
  for (json& e : elements)
    if (e.contains("text") && e["text"]["text"] == from) e["text"]["text"] = to;
}

}  // namespace

TEST(ChiSquare, UpperTailMatchesClosedForms) {
  // Both sides of x/2 = dof/2 + 1, where the computation changes method, and far tails.
  for (double x : {0.01, 0.5, 1.0, 3.841459, 7.5, 11.07, 30.0, 119.0, 150.0, 400.0}) {
    // With one degree of freedom the statistic is a squared standard normal, hence erfc. The
    // absolute part of the tolerance governs tiny tails, the relative part the larger values.
    EXPECT_NEAR(app::chiSquarePValue(x, 1), std::erfc(std::sqrt(x / 2)), 1e-12 + 1e-9 * std::erfc(std::sqrt(x / 2)))
        << "x " << x;
    // The change of method falls at x = dof + 2, so at 4, 12 and 122 here. The x values lie on
    // both sides of each: 119 and 150 for 120 degrees, for instance.
    for (int dof : {2, 10, 120}) {
      const double expected = evenDofTail(x, dof);
      EXPECT_NEAR(app::chiSquarePValue(x, dof), expected, 1e-12 + 1e-9 * expected) << "x " << x << " dof " << dof;
    }
  }
  EXPECT_NEAR(app::chiSquarePValue(3.841459, 1), 0.05, 1e-6);
  // At zero the whole distribution lies above x, so the tail is exactly 1.
  EXPECT_EQ(app::chiSquarePValue(0, 5), 1);
}

TEST(RatesAudit, ShippedDrawFollowsTheShippedPanel) {
  std::string error;
  const auto r = app::auditRates(shipped(), 300000, 7, error);
  ASSERT_TRUE(r) << error;
  // Each per-character chance is the rarity's chance divided by its pool size: 26 / 25 = 1.04, 15
  // / 20 = 0.75, 3 / 10 = 0.3.
  const std::array<double, 6> rarity{26, 26, 20, 15, 10, 3}, each{1.04, 1.04, 1, 0.75, 0.5, 0.3};
  EXPECT_EQ(r->published.rarity, rarity);
  EXPECT_EQ(r->published.perCharacter, each);
  EXPECT_TRUE(r->notes.empty()) << r->notes.front();

  auto total = [](const std::vector<app::AuditRow>& rows) {
    // The start value sets the type of the sum, so a plain 0 would add 64-bit counts up in an int.
    return std::accumulate(rows.begin(), rows.end(), std::uint64_t{0},
                           [](std::uint64_t sum, const app::AuditRow& row) { return sum + row.draws; });
  };
  // One draw counts once in the rarity table and once in the character table, so both must add up
  // to the number asked for.
  EXPECT_EQ(total(r->rarities), 300000u);
  EXPECT_EQ(total(r->characters), 300000u);
  ASSERT_EQ(r->characters.size(), 120u) << "only the characters of the six pools are drawn or listed";
  for (const app::AuditRow& row : r->characters) {
    EXPECT_EQ(row.published, each[std::size_t(row.rarity - 1)]) << "id " << row.id;
    // Even the rarest characters, at 0.3 %, expect 900 of the 300000 draws, so a zero means one
    // cannot be drawn.
    EXPECT_GT(row.draws, 0u) << "id " << row.id;
  }
  // A fixed seed, so these cannot fail by bad luck on a sound draw.
  EXPECT_GT(r->rarityFit.pValue, 0.001);
  // The total is fixed, which takes one degree away: 6 rarities leave 5, and 120 characters leave
  // 119.
  EXPECT_EQ(r->rarityFit.dof, 5);
  EXPECT_GT(r->characterFit.pValue, 0.001);
  EXPECT_EQ(r->characterFit.dof, 119);

  const auto again = app::auditRates(shipped(), 300000, 7, error);
  ASSERT_TRUE(again);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(again->rarities[i].draws, r->rarities[i].draws) << "same seed";
}

TEST(RatesAudit, APanelThatMisstatesTheOddsIsCaught) {
  // The panel claims 10 % for six stars and 3 % for five, the other way round from the draw.
  const app::Assets swapped = withRatesPanel([](json& elements) {
    // The swap needs a placeholder. Turning "10%" straight into "3%" would make both rows alike,
    // and the next replacement would then change the two together.
    replaceTexts(elements, "10%", "x");
    replaceTexts(elements, "3%", "10%");
    replaceTexts(elements, "x", "3%");
  });
  std::string error;
  const auto r = app::auditRates(swapped, 100000, 1, error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->published.rarity[4], 3);
  // The draw still gives five stars about 10 % of the time, some 10000 hits where the panel
  // promises 3000. Six stars miss the other way round, while the one-star row was not touched and
  // must still fit.
  EXPECT_LT(r->rarities[4].pValue, 1e-9);
  EXPECT_LT(r->rarities[5].pValue, 1e-9);
  EXPECT_GT(r->rarities[0].pValue, 1e-4);
  EXPECT_LT(r->rarityFit.pValue, 1e-9);
  // The per-character chances were left alone, so two rows contradict themselves: 20 times 0.5 %
  // makes 10 % against a stated 3 %, and 10 times 0.3 % makes 3 % against a stated 10 %.
  ASSERT_EQ(r->notes.size(), 2u);
  EXPECT_NE(r->notes[0].find("5 star: 20 characters at 0.5 % each make 10 %"), std::string::npos) << r->notes[0];
}

TEST(RatesAudit, AnUnreadablePanelIsNamed) {
  // Spelling one of the six percentages as a word leaves five readable ones. The empty panel lacks
  // both headings, and "Chance" is the one reported.
  const std::pair<std::function<void(json&)>, std::string> cases[] = {
      {[](json& e) { replaceTexts(e, "Each", "Per character"); }, "no \"Each\" heading"},
      {[](json& e) { replaceTexts(e, "15%", "fifteen"); }, "\"Chance\" column shows 5 percentages"},
      {[](json& e) { e = json::array(); }, "no \"Chance\" heading"},
  };
  for (const auto& [edit, message] : cases) {
    std::string error;
    EXPECT_FALSE(app::auditRates(withRatesPanel(edit), 10, 1, error));
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

TEST(RatesAudit, CommandLine) {
  const auto ok = app::parseCommandLine({"--audit-rates", "1000000", "--seed", "4"});
  ASSERT_EQ(ok.error, "");
  EXPECT_EQ(ok.options.auditRates, 1000000u);
  EXPECT_EQ(ok.options.chart, app::kDefaultAuditChart);

  // 0 and 10000000001 lie just outside the accepted range. The last two cases are well-formed
  // options in a combination that is refused.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--audit-rates", "0"}, "\"0\" is not a number of draws from 1 to 10000000000"},
      {{"--audit-rates", "10000000001"}, "not a number of draws"},
      {{"--audit-rates", "1e6"}, "\"1e6\""},
      {{"--audit-rates"}, "--audit-rates needs a number of draws"},
      {{"--chart", "c.svg"}, "--chart goes with --audit-rates"},
      {{"--audit-rates", "5", "--script", "s.txt"}, "plays no game"},
  };
  for (const auto& [args, expected] : cases)
    EXPECT_NE(app::parseCommandLine(args).error.find(expected), std::string::npos) << app::parseCommandLine(args).error;
}

TEST(RatesAudit, TheProgramPrintsTheTableAndWritesTheChart) {
  const fs::path dir = fs::path(testing::TempDir()) / ("quibblo-audit-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto run = [&](const std::string& chart) {
    const std::string command = std::string(QUIBBLO_BINARY) + " --audit-rates 20000 --seed 3 --chart " + chart +
                                " > " + (dir / "out.txt").string() + " 2> " + (dir / "err.txt").string();
    // std::system returns a wait status, not the exit code. A run ended by a signal becomes -1,
    // which matches neither status expected below.
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  ASSERT_EQ(run((dir / "chart.svg").string()), 0) << apptest::readFile(dir / "err.txt");
  // Read before the second run, which writes over out.txt and err.txt.
  const std::string out = apptest::readFile(dir / "out.txt");
  for (const char* line : {"Rates audit: 20000 draws through the game's own draw, seed 3\n",
                           "\n6 stars      3.000 %", "all rarities: chi-square", "Prismatic Wishmaker",
                           "all characters: chi-square", "Chart: "})
    EXPECT_NE(out.find(line), std::string::npos) << line << " in\n" << out;
  const std::string chart = apptest::readFile(dir / "chart.svg");
  EXPECT_EQ(chart.rfind("<svg", 0), 0u);
  EXPECT_NE(chart.find("20000 draws, seed 3"), std::string::npos);

  // The directory "missing" is never created, so the chart cannot be opened for writing.
  EXPECT_EQ(run((dir / "missing" / "chart.svg").string()), 2);
  EXPECT_NE(apptest::readFile(dir / "err.txt").find("cannot write the chart"), std::string::npos);
  fs::remove_all(dir);
}
