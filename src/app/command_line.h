#pragma once
// The options of the quibblo program.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class AdsMode { None, Demo, DemoFail };

struct Options {
  bool headless = false;
  bool windowed = false;
  bool help = false;
  bool version = false;
  bool checkAssets = false;  // check that every asset file is whole, then end
  std::string dataDir;   // empty: QUIBBLO_DATA_DIR or the per-user data directory
  std::string script;    // file, "-" for standard input, empty for none
  std::string trace;     // file, "-" for standard output, empty for none
  std::string assets;    // empty: looked up
  std::optional<std::uint64_t> seed;
  AdsMode ads = AdsMode::None;
  std::optional<std::uint64_t> auditRates;  // draws of the rates audit; the game is not played
  std::string chart;                        // where the audit's SVG chart goes
};

inline constexpr const char* kDefaultAuditChart = "quibblo-rates-audit.svg";
inline constexpr std::uint64_t kMaxAuditDraws = 10'000'000'000;

struct ParseResult {
  Options options;
  std::string error;               // names the option at fault
  std::vector<std::string> notes;  // what was taken in a way that may not have been meant
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string synopsis();  // the usage lines, shown after a wrong option
std::string usage();     // the synopsis and every option, for --help

}  // namespace app
