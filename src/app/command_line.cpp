/*
 * Turns the argument list into Options in one pass from left to right, then checks which options
 * may stand together. The first fault ends parsing with a message in `error`, while a repeated
 * option only adds a note. Options that take a value fetch it through one shared helper, which
 * also moves the loop past it. Nothing is opened or looked up here: paths are stored as typed. The
 * two help texts at the end share the usage lines.
 */
#include "app/command_line.h"

#include <charconv>
#include <limits>
#include <set>

namespace app {

// Asking for --help doesn't end the parse, so a wrong option beside it is still an error.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  // A value left out before the next option ("--data-dir --headless") must not take that option
  // for a folder or a file; the message then names the option that came instead.
  std::string after;
  // `after` is empty unless a value was missing because another option followed, so other messages
  // come out unchanged. The result is returned as a copy, with the options read so far still in
  // it.
  auto fail = [&](std::string message) {
    r.error = std::move(message) + after;
    return r;
  };
  // An option given twice with a value takes the last one, as a wrapper adding its own defaults
  // before the caller's expects; a note says so, for when the repeat was a slip.
  static const std::set<std::string> kWithValue = {"--data-dir", "--script", "--trace", "--assets",
                                                   "--seed",     "--ads",    "--audit-rates", "--chart"};
  std::set<std::string> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the current one and steps `i` onto it, so the loop's own increment
    // goes on to the next option. A missing or empty argument is refused, and so is one starting
    // with two dashes. A single dash passes, which lets "--script -" mean standard input and lets
    // "--seed -1" reach the number check.
    auto value = [&](std::string& out) {
      if (i + 1 < args.size() && args[i + 1].starts_with("--")) after = " before \"" + args[i + 1] + "\"";
      if (i + 1 >= args.size() || args[i + 1].empty() || !after.empty()) return false;
      out = args[++i];
      return true;
    };
    // With "--seed 1 --seed 2" the second insert fails, the note names "2", and the branch below
    // overwrites the 1. The bounds test guards the read of the next argument when the repeat comes
    // last without a value.
    if (kWithValue.contains(a) && !given.insert(a).second && i + 1 < args.size())
      r.notes.push_back("option " + a + " is given twice; the last one, \"" + args[i + 1] + "\", is taken");
    if (a == "--headless") r.options.headless = true;
    else if (a == "--windowed") r.options.windowed = true;
    else if (a == "--help" || a == "-h") r.options.help = true;
    else if (a == "--version") r.options.version = true;
    else if (a == "--check-assets") r.options.checkAssets = true;
    else if (a == "--data-dir") {
      if (!value(r.options.dataDir)) return fail("option --data-dir needs a directory");
    } else if (a == "--script") {
      if (!value(r.options.script)) return fail("option --script needs a file or -");
    } else if (a == "--trace") {
      if (!value(r.options.trace)) return fail("option --trace needs a file or -");
    } else if (a == "--assets") {
      if (!value(r.options.assets)) return fail("option --assets needs a directory");
    } else if (a == "--seed") {
      std::string text;
      if (!value(text)) return fail("option --seed needs a number");
      std::uint64_t seed = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
      // On overflow from_chars still moves `end` past all the digits. 18446744073709551616 is
      // therefore called too large, while the same digits followed by a letter get the message
      // below.
      if (ec == std::errc::result_out_of_range && end == text.data() + text.size())
        return fail("option --seed: \"" + text + "\" is too large; the largest seed is " +
                    std::to_string(std::numeric_limits<std::uint64_t>::max()));
      // Reading into an unsigned type refuses a minus sign, and comparing `end` refuses trailing
      // text: "12abc" stops at the "a".
      if (ec != std::errc() || end != text.data() + text.size())
        return fail("option --seed: \"" + text + "\" is not a non-negative integer");
      // The optional keeps a given seed of 0 apart from no seed at all.
      r.options.seed = seed;
    } else if (a == "--ads") {
      std::string mode;
      if (!value(mode)) return fail("option --ads needs none, demo or demo-fail");
      if (mode == "none") r.options.ads = AdsMode::None;
      else if (mode == "demo") r.options.ads = AdsMode::Demo;
      else if (mode == "demo-fail") r.options.ads = AdsMode::DemoFail;
      else return fail("option --ads: \"" + mode + "\" is not none, demo or demo-fail");
    } else if (a == "--audit-rates") {
      std::string text;
      if (!value(text)) return fail("option --audit-rates needs a number of draws");
      std::uint64_t draws = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), draws);
      // One message covers text that is no number, trailing characters, overflow, zero and
      // anything above the limit: 10000000000 passes, 10000000001 does not.
      if (ec != std::errc() || end != text.data() + text.size() || draws == 0 || draws > kMaxAuditDraws)
        return fail("option --audit-rates: \"" + text + "\" is not a number of draws from 1 to " +
                    std::to_string(kMaxAuditDraws));
      r.options.auditRates = draws;
    } else if (a == "--chart") {
      if (!value(r.options.chart)) return fail("option --chart needs a file");
    } else {
      return fail("unknown option \"" + a + "\" (see --help)");
    }
  }
  // These checks wait until the loop is over because options may come in any order: "--chart a.svg
  // --audit-rates 100" is accepted.
  if (!r.options.auditRates && !r.options.chart.empty()) return fail("option --chart goes with --audit-rates");
  if (r.options.auditRates && (!r.options.script.empty() || !r.options.trace.empty()))
    return fail("option --audit-rates plays no game: it takes no --script or --trace");
  // main tests for the audit first, so without this the asset check would be dropped without a
  // word.
  if (r.options.checkAssets && r.options.auditRates)
    return fail("options --check-assets and --audit-rates are two different runs: give one");
  // The default is filled in for an audit only; in other runs the chart name stays empty.
  if (r.options.auditRates && r.options.chart.empty()) r.options.chart = kDefaultAuditChart;
  return r;
}

// Kept apart from the full help so that an error can be followed by these few lines alone.
std::string synopsis() {
  return "usage: quibblo [--headless] [--windowed] [--data-dir DIR] [--script FILE|-] [--trace FILE|-]\n"
         "               [--seed N] [--ads none|demo|demo-fail] [--assets DIR] [--help] [--version]\n"
         "       quibblo --audit-rates N [--seed N] [--chart FILE] [--assets DIR]\n"
         "       quibblo --check-assets [--assets DIR]\n";
}

// The default chart name is taken from the constant the parser uses, so the help cannot drift from
// it.
std::string usage() {
  return synopsis() +
         "\n"
         "  --headless      no window and no audio device; time moves only as the script says\n"
         "  --windowed      play in a window instead of full screen\n"
         "  --data-dir DIR  where the save lives (default: QUIBBLO_DATA_DIR, else the per-user data dir)\n"
         "  --script FILE   run the automation script (one command a line, - for standard input)\n"
         "  --trace FILE    write the event trace as JSON lines (- for standard output)\n"
         "  --seed N        seed the random draws for a reproducible run\n"
         "  --ads MODE      advertising service: none (default), demo, or demo-fail\n"
         "  --assets DIR    where the sounds, characters and art are\n"
         "  --audit-rates N make N draws through the game's draw and set the counts against the\n"
         "                  chances the rates panel shows, per rarity and per character\n"
         "  --chart FILE    where the audit writes its SVG bar chart (default: " +
         std::string(kDefaultAuditChart) + ")\n"
         "  --check-assets  check that every picture, sound and font file is whole; status 2 and\n"
         "                  one line per damaged file if not\n";
}

}  // namespace app
