/*
 * Runs the real game on test backends and records what the invariants need to know. The game and
 * its backends live in a Run, which restart destroys and builds anew over the same save directory.
 * Writes pass through LedgerStorage, which notes them in the ledger on their way to the database,
 * while an observer counts draws and a sound callback tracks music. Input arrives through apply
 * and time through tick.
 */
#include "play_world.h"

namespace monkey {

class LedgerStorage::LedgerRecord final : public platform::Record {
 public:
  LedgerRecord(platform::Record& inner, SaveLedger& ledger) : inner_(inner), ledger_(ledger) {}
  platform::Value get(std::string_view key) const override { return inner_.get(key); }
  void set(std::string_view key, platform::Value value) override {
    // Writing 1 to firsttime is taken as a reset. The flag stays up until checkInvariants sees the
    // game at home and calls markReset.
    if (key == "firsttime" && value == platform::Value{std::int64_t{1}}) ledger_.resetAsked = true;
    // The ledger takes its copy first, because the next line moves the value away.
    ledger_.pending.insert_or_assign(std::string(key), value);
    inner_.set(key, std::move(value));
  }
  void clear() override {
    ledger_.pending.clear();
    inner_.clear();
  }
  void setAside() override { inner_.setAside(); }
  bool flush() override {
    const bool written = inner_.flush();
    // Only a successful flush moves pending writes to flushed, so after a failed one the ledger
    // still holds what was last written.
    if (written) {
      ledger_.flushed = ledger_.pending;
      ++ledger_.flushes;
    }
    return written;
  }

 private:
  platform::Record& inner_;
  SaveLedger& ledger_;
};

LedgerStorage::LedgerStorage(platform::Storage& inner, SaveLedger& ledger)
    : inner_(inner), ledger_(ledger) {}
LedgerStorage::~LedgerStorage() = default;

// Wraps a record on first use and returns the same wrapper afterwards. The map owns the wrappers,
// so the references stay valid as long as this storage.
platform::Record& LedgerStorage::open(std::string_view name) {
  auto it = records_.find(name);
  if (it == records_.end())
    it = records_
             .emplace(std::string(name), std::make_unique<LedgerRecord>(inner_.open(name), ledger_))
             .first;
  return *it->second;
}

namespace {

// checkDraws empties drawnIds and compares drawsSinceBase with the totals; draws runs on across
// restarts for the final report.
class DrawCounter final : public game::GameObserver {
 public:
  explicit DrawCounter(PlayWorld& world) : world_(world) {}
  void drawn(const game::GameState& g) override {
    world_.drawnIds.push_back(g.gachaget);
    ++world_.drawsSinceBase;
    ++world_.draws;
  }
  void screenEntered(std::string_view, game::Int) override {}

 private:
  PlayWorld& world_;
};

}  // namespace

// One start of the game: every backend is new, only the save database and the ledger carry over.
struct PlayWorld::Run {
  Run(PlayWorld& world, const app::Assets& assets, const std::string& dataDir, std::uint64_t seed,
      AdsMode mode)
      : database(dataDir, log),
        storage(database, world.ledger_),
        counter(world),
        wired(assets, wiring(seed, mode)) {
    wired.boot();
  }

  app::WiringOptions wiring(std::uint64_t seed, AdsMode mode) {
    app::WiringOptions o;
    o.storage = &storage;
    o.seed = seed;
    o.log = &log;
    o.ads = mode;
    o.keepSoundOps = false;  // what is sounding is all the invariants ask
    // Handles enter on a music Play and leave on a Stop of any channel, where erasing an unknown
    // handle does nothing.
    o.onSound = [this](const platform::SoundOp& op) {
      if (op.kind == platform::SoundOp::Kind::Play && op.channel == platform::Channel::Music)
        music.insert(op.handle.value);
      else if (op.kind == platform::SoundOp::Kind::Stop)
        music.erase(op.handle.value);
    };
    o.observer = &counter;
    return o;
  }

  // The order matters: wired is built last, from pointers to the members above it, and destroyed
  // first, while they still exist.
  QuietLog log;
  platform::SqliteStorage database;
  LedgerStorage storage;
  DrawCounter counter;
  std::set<std::uint64_t> music;
  app::WiredGame wired;
};

PlayWorld::PlayWorld(const app::Assets& assets, std::string dataDir, std::uint64_t seed,
                     AdsMode ads)
    : assets_(assets), dataDir_(std::move(dataDir)), seed_(seed), adsMode_(ads) {
  // Built in the body, when all other members exist, because the Run holds references into this
  // object and boots the game at once.
  run_ = std::make_unique<Run>(*this, assets_, dataDir_, seed_, adsMode_);
}

PlayWorld::~PlayWorld() = default;

stage::Stage& PlayWorld::stage() {
  return run_->wired.stage;
}
game::GameState& PlayWorld::game() {
  return run_->wired.game;
}
bool PlayWorld::exitRequested() const {
  return run_->wired.device.exitRequested();
}

void PlayWorld::restart() {
  // The old run must be gone before the new one opens the same database, and before the ledger is
  // cleared.
  run_.reset();
  ++restarts;
  // Only pending writes are dropped. What was flushed stays, since checkLoadedSave compares the
  // new start with it.
  ledger_.pending.clear();
  ledger_.resetAsked = false;
  loaded = false;
  adsFailed = adsWereOn = false;
  // Each start gets its own seed, so draws differ between starts but repeat from run to run: seed
  // 7 gives 8 after the first restart and 9 after the second.
  run_ = std::make_unique<Run>(*this, assets_, dataDir_, seed_ + restarts, adsMode_);
}

void PlayWorld::tick() {
  if (run_->wired.tick()) ++ticks;
}

void PlayWorld::apply(const Event& e) {
  stage::Stage& s = run_->wired.stage;
  switch (e.kind) {
    case Event::Kind::Press:
      s.press({e.x, e.y});
      break;
    case Event::Kind::Release:
      s.release({e.x, e.y});
      break;
    case Event::Kind::Ticks:
      break;  // the caller ticks, checking after each one
    case Event::Kind::FocusLost:
      s.focusLost();
      break;
    case Event::Kind::FocusRegained:
      s.focusRegained();
      break;
    case Event::Kind::Key:
      s.key(e.key, e.down);
      break;
    case Event::Kind::Restart:
      restart();
      break;
  }
}

// A handle may remain in the set after its sound has ended by itself, so the audio backend is
// asked about each one.
std::set<std::uint64_t> PlayWorld::musicSounding() const {
  std::set<std::uint64_t> out;
  for (std::uint64_t h : run_->music)
    if (run_->wired.audio.isPlaying(platform::Handle{h})) out.insert(h);
  return out;
}

// Takes the totals as loaded for the base, so draws made in earlier starts are not counted twice.
void PlayWorld::markLoaded() {
  loaded = true;
  pullsBase = 0;
  for (int r = 1; r <= game::kRarities; ++r) pullsBase += run_->wired.game.totalpulls[r];
  drawsSinceBase = 0;
}

// The base is zero because a reset game begins its totals again. Clearing the flag makes this
// happen once per reset.
void PlayWorld::markReset() {
  ledger_.resetAsked = false;
  pullsBase = 0;
  drawsSinceBase = 0;
}

}  // namespace monkey
