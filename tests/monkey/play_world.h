#pragma once
// The whole game headless on the shipped assets and a real save database, restartable on the same
// save. It remembers what the last save wrote, the draws since then and the music playbacks, so the
// invariants can be checked from outside after every event and tick.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/assets.h"
#include "app/wired_game.h"
#include "monkey_event.h"
#include "platform/sqlite/sqlite_storage.h"

namespace monkey {

class QuietLog final : public platform::Log {
 public:
  void debug(std::string_view) override {}
  void warn(std::string_view line) override { warnings.emplace_back(line); }
  std::vector<std::string> warnings;
};

// What a save has written, kept across restarts: the keys of the record at its last flush that
// worked, and whether the game has asked for a reset since.
struct SaveLedger {
  std::map<std::string, platform::Value, std::less<>> pending, flushed;
  int flushes = 0;
  bool resetAsked = false;
};

// Storage that passes everything to the database and notes it in the ledger.
class LedgerStorage final : public platform::Storage {
 public:
  LedgerStorage(platform::Storage& inner, SaveLedger& ledger);
  ~LedgerStorage() override;
  platform::Record& open(std::string_view name) override;

 private:
  class LedgerRecord;
  platform::Storage& inner_;
  SaveLedger& ledger_;
  std::map<std::string, std::unique_ptr<LedgerRecord>, std::less<>> records_;
};

// No advertising, the demo service, or the demo service that reports a failure.
using AdsMode = app::AdsMode;

class PlayWorld {
 public:
  PlayWorld(const app::Assets& assets, std::string dataDir, std::uint64_t seed, AdsMode ads);
  ~PlayWorld();

  void apply(const Event& e);
  // One display tick, none while focus is lost.
  void tick();
  void restart();

  stage::Stage& stage();
  game::GameState& game();
  bool exitRequested() const;

  const SaveLedger& ledger() const { return ledger_; }
  // Music playbacks started and not stopped since the start of the run.
  std::set<std::uint64_t> musicSounding() const;
  // Ids the draws of this event or tick gave; cleared by the caller.
  std::vector<game::Int> drawnIds;
  std::int64_t pullsBase = 0;  // pull totals at the last load or reset
  std::int64_t drawsSinceBase = 0;
  bool loaded = false;     // the run has read its save and reached home
  bool adsFailed = false;  // this start's ad service has reported a failure
  bool adsWereOn = false;
  int adFailures = 0;  // starts whose ad service reported a failure
  int restarts = 0;
  std::int64_t draws = 0, ticks = 0;

  // Called by the invariants once the run has reached home after a start.
  void markLoaded();
  // Called after an event in which the game asked for a reset.
  void markReset();

 private:
  struct Run;
  const app::Assets& assets_;
  std::string dataDir_;
  std::uint64_t seed_;
  AdsMode adsMode_;
  SaveLedger ledger_;
  std::unique_ptr<Run> run_;
};

}  // namespace monkey
