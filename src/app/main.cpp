// quibblo: the collecting toy. See --help.

#include <csignal>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <stdexcept>

#include "app/asset_files.h"
#include "app/assets.h"
#include "app/command_line.h"
#include "app/rates_audit.h"
#include "app/rates_report.h"
#include "app/save_files.h"
#include "app/script.h"
#include "app/session.h"
#include "app/standard_streams.h"
#include "platform/seeded_random.h"

#ifndef QUIBBLO_VERSION
#define QUIBBLO_VERSION "dev"
#endif

// In a browser the game goes on after main returns, one pass per animation frame: what it runs
// on must outlive main there.
#ifdef __EMSCRIPTEN__
#define OUTLIVES_MAIN static
#else
#define OUTLIVES_MAIN
#endif

namespace {

int fail(const std::string& message) {
  std::cerr << "quibblo: " << message << '\n';
  return 2;
}

int auditRates(const app::Options& options) {
  std::string error;
  const std::string dir = app::findAssetsDir(options.assets, error);
  if (dir.empty()) return fail(error);
  const std::optional<app::Assets> assets = app::loadAssets(dir, error);
  if (!assets) return fail(error);
  const std::uint64_t seed = options.seed ? *options.seed : platform::SeededRandom::seedFromSystem();
  const std::optional<app::AuditResult> result = app::auditRates(*assets, *options.auditRates, seed, error);
  if (!result) return fail(error);
  std::ofstream chart(options.chart, std::ios::binary | std::ios::trunc);
  if (!chart) return fail("cannot write the chart " + options.chart + ": " + std::strerror(errno));
  if (!(chart << app::ratesAuditChart(*result)) || !chart.flush()) return fail("cannot write the chart " + options.chart);
  std::cout << app::ratesAuditTable(*result) << "Chart: " << options.chart << '\n';
  return 0;
}

// Every damaged file, one line each. A window game says so and goes on with what the files give.
std::vector<std::string> reportDamagedFiles(const app::Assets& assets,
                                            app::SoundFiles sounds = app::SoundFiles::Here) {
  const std::vector<std::string> faults = app::damagedAssetFiles(app::AssetReader(assets.dir), assets, sounds);
  for (const std::string& fault : faults) std::cerr << "quibblo: " + fault + '\n';
  return faults;
}

// The check reads every asset file: it runs while the window opens, and its lines come within the
// first moments all the same. The result is waited for before main ends. (The browser checks after
// the first frame, without the sounds, which arrive later.)
#ifndef __EMSCRIPTEN__
std::future<std::vector<std::string>> reportDamagedFilesMeanwhile(const app::Assets& assets) {
  return std::async(std::launch::async, [&assets] { return reportDamagedFiles(assets); });
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifndef __EMSCRIPTEN__
  // A trace read through a pipe whose reader has gone fails to be written, and the run says so with
  // status 2, as on a full disk, instead of being ended by the signal without a word.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  const app::StandardStreams standard = app::openMissingStandardStreams();
  OUTLIVES_MAIN const app::ParseResult parsed = app::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) return fail(parsed.error + "\n" + app::synopsis());
  for (const std::string& note : parsed.notes) std::cerr << "quibblo: " << note << '\n';
  const app::Options& options = parsed.options;
  if (options.help) {
    std::cout << app::usage();
    return 0;
  }
  if (options.version) {
    std::cout << "quibblo " << QUIBBLO_VERSION << '\n';
    return 0;
  }
  if (options.auditRates) return auditRates(options);
  if (options.checkAssets) {
    std::string error;
    const std::string dir = app::findAssetsDir(options.assets, error);
    if (dir.empty()) return fail(error);
    const std::optional<app::Assets> assets = app::loadAssets(dir, error);
    if (!assets) return fail(error);
    return reportDamagedFiles(*assets).empty() ? 0 : 2;
  }

  OUTLIVES_MAIN app::ScriptResult script;
  OUTLIVES_MAIN std::string scriptName = options.script == "-" ? "<stdin>" : options.script;
  if (options.script == "-" && standard.inClosed) return fail("cannot read the script: standard input is closed");
  if (options.trace == "-" && standard.outClosed) return fail("cannot write the trace: standard output is closed");
  if (options.script == "-") {
    script = app::parseScript(std::cin, scriptName);
  } else if (!options.script.empty()) {
    std::error_code ec;
    if (std::filesystem::is_directory(options.script, ec))
      return fail("the script " + options.script + " is a directory, not a file of commands");
    std::ifstream in(options.script, std::ios::binary);
    if (!in) return fail("cannot read the script " + options.script + ": " + std::strerror(errno));
    script = app::parseScript(in, scriptName);
  }
  if (!script.error.empty()) return fail(script.error);

  std::string error;
  const std::string dir = app::findAssetsDir(options.assets, error);
  if (dir.empty()) return fail(error);
  OUTLIVES_MAIN std::optional<app::Assets> assets = app::loadAssets(dir, error);
  if (!assets) return fail(error);
#ifndef __EMSCRIPTEN__
  OUTLIVES_MAIN std::future<std::vector<std::string>> damaged;
  if (!options.headless) damaged = reportDamagedFilesMeanwhile(*assets);
#endif

  OUTLIVES_MAIN std::ofstream traceFile;
  std::ostream* traceOut = nullptr;
  if (options.trace == "-") {
    traceOut = &std::cout;
  } else if (!options.trace.empty()) {
    if (app::isSaveFile(options.trace, app::resolveDataDir(options)))
      return fail(app::saveFileRefusal("trace", options.trace));
    std::error_code ec;
    if (!options.script.empty() && options.script != "-" && std::filesystem::equivalent(options.trace, options.script, ec))
      return fail("will not write the trace to " + options.trace + ": it is the script");
    traceFile.open(options.trace, std::ios::binary | std::ios::trunc);
    if (!traceFile) return fail("cannot write the trace " + options.trace + ": " + std::strerror(errno));
    traceOut = &traceFile;
  }
  OUTLIVES_MAIN app::Session session(options, *assets, traceOut);
#ifdef __EMSCRIPTEN__
  // Reading every picture takes a phone a good part of its start, so the check waits for the
  // first frame; the page fetches the sounds later still, and each is checked as it is decoded.
  session.afterFirstFrame([&loaded = *assets] { reportDamagedFiles(loaded, app::SoundFiles::ArriveLater); });
#endif
  // The runtime refuses what it cannot honour (a binding it would ignore, screens that keep
  // requesting each other) by throwing; that ends the run with the reason rather than an abort.
  try {
    const int status = session.run(script.commands, scriptName);
    return status == app::Session::kStillRunning ? 0 : status;
  } catch (const std::logic_error& e) {
    return fail(std::string("internal error: ") + e.what());
  }
}
