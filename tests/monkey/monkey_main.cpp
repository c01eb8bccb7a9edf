// Random play: a seeded stream of presses, releases, ticks, focus changes, hardware keys, idle
// stretches and restarts on the same save, with the game's invariants checked after every event and
// every tick. A failure prints the seed and the event number and writes a replay file that
// `monkey --replay FILE` plays back event for event.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/assets.h"
#include "data/character_content.h"
#include "invariants.h"
#include "live_controls.h"
#include "monkey_event.h"
#include "platform/seeded_random.h"
#include "play_world.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
// Set only in address sanitizer builds, where the callback that saves the replay can be
// registered.
#define MONKEY_DEATH_CALLBACK 1
#endif

namespace monkey {
namespace {

struct Options {
  std::uint64_t seed = 1;
  long events = 10000;
  AdsMode ads = AdsMode::None;
  std::string adsName = "none";
  bool collected = false;
  std::string replay, out, report, assets = QUIBBLO_SOURCE_ASSETS;
};

// Sets the name and the mode together, so the name written to a replay matches the service that
// was played. An unknown name leaves the options as they were.
bool setAds(Options& o, const std::string& name) {
  if (name != "none" && name != "demo" && name != "demo-fail") return false;
  o.adsName = name;
  o.ads = name == "none" ? AdsMode::None : name == "demo" ? AdsMode::Demo : AdsMode::DemoFail;
  return true;
}

std::optional<Options> parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--collected") {
      o.collected = true;
      continue;
    }
    // Every option from here on takes a value, so one at the end of the line is an error.
    if (i + 1 >= argc) return std::nullopt;
    const std::string value = argv[++i];
    if (arg == "--seed")
      o.seed = std::stoull(value);
    else if (arg == "--events")
      o.events = std::stol(value);
    else if (arg == "--replay")
      o.replay = value;
    else if (arg == "--out")
      o.out = value;
    else if (arg == "--report")
      o.report = value;
    else if (arg == "--assets")
      o.assets = value;
    else if (arg != "--ads" || !setAds(o, value))
      return std::nullopt;
  }
  return o;
}

// Picks the next input from what the display offers now.
class Generator {
 public:
  explicit Generator(std::uint64_t seed) : rng_(seed) {}

  // One roll out of 1000 picks the kind of event: 300 aimed presses, 250 releases of the held
  // press, 100 presses or releases at random points, 280 short waits, 8 long waits, 30 focus
  // changes and the rest keys. A restart needs a roll of 999 and then a one in five chance, so
  // about one event in 5000. An aimed press with no controls, or a release with nothing held,
  // becomes a short wait.
  Event next(PlayWorld& world) {
    Event e;
    const int roll = below(1000);
    if (roll < 300) {
      const std::vector<Control> controls = liveControls(world.stage());
      if (controls.empty()) return ticks(1, 8);
      // Now and then one control many times over: long runs of draws, switches tapped fast.
      if (streak_ > 0) --streak_;
      const Control* c = nullptr;
      for (const Control& candidate : controls)
        if (streak_ > 0 && candidate.path == streakPath_) c = &candidate;
      // No streak is running, or its control is not on offer now: pick any control evenly, and one
      // time in a hundred start a streak on it.
      if (!c) {
        c = &controls[below(static_cast<int>(controls.size()))];
        if (below(100) == 0) {
          streak_ = 20 + below(200);
          streakPath_ = c->path;
        }
      }
      const bool centre = below(10) < 6;
      e.kind = Event::Kind::Press;
      e.x = c->bounds.x + c->bounds.w * (centre ? 0.5 : unit());
      e.y = c->bounds.y + c->bounds.h * (centre ? 0.5 : unit());
      e.note = c->path;
      // Kept so that a later release can land on the same point. Another aimed press replaces it;
      // presses at random points leave it alone.
      held_ = e;
    } else if (roll < 550) {
      if (!held_) return ticks(1, 8);
      e = *held_;
      e.kind = Event::Kind::Release;
      // Some releases land elsewhere, as when a finger slides off the control before lifting.
      if (below(100) < 15) randomPoint(e);
      held_.reset();
    } else if (roll < 650) {
      e.kind = roll < 610 ? Event::Kind::Press : Event::Kind::Release;
      randomPoint(e);
    } else if (roll < 930) {
      return ticks(1, 8);
    } else if (roll < 938) {
      return ticks(200, 2400);
    } else if (roll < 968) {
      // Mostly alternating, now and then the same focus event twice.
      focusLost_ = below(10) == 0 ? focusLost_ : !focusLost_;
      e.kind = focusLost_ ? Event::Kind::FocusLost : Event::Kind::FocusRegained;
    } else if (roll < 999 || below(5) != 0) {
      e.kind = Event::Kind::Key;
      const int k = below(3);
      e.key = k == 0 ? stage::KeyCode::Back : k == 1 ? stage::KeyCode::Menu : stage::KeyCode::Other;
      e.down = below(2) == 0;
    } else {
      e.kind = Event::Kind::Restart;
      // The new start has a fresh stage, so a press or lost focus from the old one no longer
      // applies.
      focusLost_ = false;
      held_.reset();
    }
    return e;
  }

 private:
  // Gives 0 to n - 1 for a draw from 0 up to but not including 1. Each call uses up one number of
  // the stream, so adding or reordering calls changes the events that a seed produces.
  int below(int n) { return static_cast<int>(rng_.next() * n); }
  double unit() { return rng_.next(); }
  Event ticks(int least, int most) {
    Event e;
    e.kind = Event::Kind::Ticks;
    e.ticks = least + below(most - least + 1);
    return e;
  }
  void randomPoint(Event& e) {
    // A little beyond the stage too: letterboxed displays report such points.
    e.x = unit() * 760 - 20;
    // The points run from -20 to 740 across and from -20 to 1300 down.
    e.y = unit() * 1320 - 20;
    // The event may be a copy of the held press, whose note names a control this point no longer
    // aims at.
    e.note.clear();
  }

  platform::SeededRandom rng_;
  std::optional<Event> held_;
  bool focusLost_ = false;
  int streak_ = 0;
  std::string streakPath_;
};

// The controls are listed once, before the first press, so changes made by the tap do not affect
// the loop. Nothing happens when no control has this path.
void tapCentre(PlayWorld& world, const std::string& path) {
  for (const Control& c : liveControls(world.stage()))
    if (c.path == path) {
      const stage::Point p{c.bounds.x + c.bounds.w / 2, c.bounds.y + c.bounds.h / 2};
      world.stage().press(p);
      world.stage().release(p);
    }
}

// A save that owns every character, so the screens a full collection opens are played too.
void collectEverything(PlayWorld& world) {
  tapCentre(world, "opening");
  for (int t = 0; t < 400 && world.game().mapx != 3; ++t) world.tick();
  // Counts already above zero are kept; only missing characters are raised to 1.
  for (int id = 1; id <= game::kSlots; ++id)
    if (data::isContentId(id)) world.game().c[id] = std::max<game::Int>(world.game().c[id], 1);
  // The save must come before the restart, which throws the running game away and reads the counts
  // back from storage.
  world.game().savex();
  world.restart();
}

// Everything needed to write a replay, gathered as the run goes so that it is ready whenever the
// run ends.
struct Played {
  std::vector<Event> events;
  std::string replayPath;
  // Either empty or a full comment line with its newline, which parseReplay skips.
  std::string header;
  std::uint64_t seed = 1;
  std::string ads;
  bool collected = false;
};
// Global because the sanitizer's callback takes no arguments. It points at a local of run and is
// set only while that run is playing.
Played* played = nullptr;

void writeReplay(const Played& p) {
  std::ofstream out(p.replayPath);
  out << p.header << "seed " << p.seed << "\nads " << p.ads << '\n'
      << (p.collected ? "collected\n" : "");
  for (const Event& e : p.events) out << format(e) << '\n';
}

#ifdef MONKEY_DEATH_CALLBACK
// A sanitizer report ends the process: keep what led to it.
void onSanitizerDeath() {
  if (!played) return;
  played->header = "# monkey: stopped by a sanitizer report after these events\n";
  writeReplay(*played);
  std::fprintf(stderr, "monkey: %zu events, replay written to %s\n", played->events.size(),
               played->replayPath.c_str());
}
#endif

// Plays generated or replayed events and returns 0 when every invariant held, 1 on a fault and 2
// when the assets or the replay cannot be read. The replay file is written only on a fault, or by
// the sanitizer callback.
int run(Options o) {
  std::string error;
  const std::optional<app::Assets> assets = app::loadAssets(o.assets, error);
  if (!assets) {
    std::cerr << "monkey: " << error << '\n';
    return 2;
  }
  std::vector<Event> replay;
  std::uint64_t seed = o.seed;
  if (!o.replay.empty()) {
    std::ifstream in(o.replay);
    std::stringstream text;
    text << in.rdbuf();
    auto events = parseReplay(text.str(), error);
    if (!in || !events) {
      std::cerr << "monkey: " << o.replay << ": " << (in ? error : "cannot read the file") << '\n';
      return 2;
    }
    // The file's seed, ads and collected settings replace those from the command line, since the
    // events only make sense in the world they were recorded in.
    replay = std::move(events->events);
    seed = events->seed;
    setAds(o, events->ads);
    o.collected = events->collected;
  }
  // The process id keeps runs with the same seed apart, and clearing the directory makes the game
  // start without a save.
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() /
      ("quibblo-monkey-" + std::to_string(seed) + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);

  Played log;
  log.seed = seed;
  log.ads = o.adsName;
  log.collected = o.collected;
  log.replayPath = !o.out.empty() ? o.out : "monkey-seed" + std::to_string(seed) + ".replay";
  played = &log;
#ifdef MONKEY_DEATH_CALLBACK
  __sanitizer_set_death_callback(onSanitizerDeath);
#endif

  std::set<std::string> screens, pressed;
  std::string fault;
  long failedAt = -1;
  {
    // The world lives in this inner block so that its database is closed before the directory is
    // removed below.
    PlayWorld world(*assets, dataDir.string(), seed, o.ads);
    Generator generator(seed);
    if (o.collected) collectEverything(world);
    const long count = replay.empty() ? o.events : static_cast<long>(replay.size());
    for (long i = 0; i < count && fault.empty(); ++i) {
      const Event e = replay.empty() ? generator.next(world) : replay[static_cast<std::size_t>(i)];
      // Logged before it is applied, so that an event that brings the process down is in the
      // replay.
      log.events.push_back(e);
      if (e.kind == Event::Kind::Press && !e.note.empty()) pressed.insert(e.note);
      world.apply(e);
      fault = checkInvariants(world);
      // apply does nothing for a wait; the ticks happen here, each with its own check. "ticks 5"
      // is thus checked six times, once before the first tick.
      for (int t = 0; e.kind == Event::Kind::Ticks && t < e.ticks && fault.empty(); ++t) {
        world.tick();
        fault = checkInvariants(world);
        screens.insert(world.stage().screenLabel());
      }
      screens.insert(world.stage().screenLabel());
      // The exit dialog ends the run; the player starts the game again.
      if (fault.empty() && world.exitRequested()) {
        // This restart is not logged, because a replay passes through the same loop and restarts
        // here by itself.
        world.restart();
        fault = checkInvariants(world);
      }
      if (!fault.empty()) failedAt = i;
    }
    // A last start proves the save on disk loads back as the last save wrote it.
    if (fault.empty()) {
      world.restart();
      tapCentre(world, "opening");
      // The checks themselves set loaded, through checkLoadedSave, once home is reached and the
      // saved fields match.
      for (int t = 0; t < 400 && !world.loaded && fault.empty(); ++t) {
        world.tick();
        fault = checkInvariants(world);
      }
      if (fault.empty() && !world.loaded) fault = "the final start never reached home";
      // One past the last event stands for the final start. After 10 events failedAt is 10, and
      // the message says event 11, "the final start".
      if (!fault.empty()) failedAt = static_cast<long>(log.events.size());
    }
    if (!o.report.empty()) {
      std::filesystem::create_directories(std::filesystem::path(o.report).parent_path());
      std::ofstream report(o.report);
      report << "seed " << seed << "\nads " << o.adsName << (o.collected ? " collected" : "")
             << "\nevents " << log.events.size() << "\nticks " << world.ticks << "\ndraws "
             << world.draws << "\nrestarts " << world.restarts << "\nsaves "
             << world.ledger().flushes << "\nad_failures " << world.adFailures << "\ncontrols "
             << pressed.size() << "\nscreens";
      for (const std::string& s : screens)
        if (!s.empty()) report << ' ' << s;
      report << "\nresult " << (fault.empty() ? "ok" : "fault") << '\n';
    }
    if (fault.empty()) {
      std::cout << "monkey: seed " << seed << ": " << log.events.size() << " events, "
                << world.ticks << " ticks, " << world.draws << " draws, " << world.restarts
                << " restarts, " << world.ledger().flushes << " saves, " << pressed.size()
                << " controls pressed, " << screens.size() << " screens; every invariant held\n";
    }
  }
  // Cleared before log goes out of scope, so a later sanitizer report does not reach for it.
  played = nullptr;
  std::filesystem::remove_all(dataDir);
  if (fault.empty()) return 0;
  log.header = "# monkey seed " + std::to_string(seed) + ": after event " +
               std::to_string(failedAt + 1) + ": " + fault + "\n";
  writeReplay(log);
  std::cerr << "monkey: seed " << seed << ", event " << failedAt + 1 << " ("
            << (failedAt < static_cast<long>(log.events.size())
                    ? format(log.events[static_cast<std::size_t>(failedAt)])
                    : "the final start")
            << "): " << fault << "\nmonkey: replay with: monkey --replay "
            << std::filesystem::absolute(log.replayPath).string() << '\n';
  return 1;
}

}  // namespace
}  // namespace monkey

int main(int argc, char** argv) {
  const auto options = monkey::parseOptions(argc, argv);
  if (!options) {
    std::cerr << "usage: monkey [--seed N] [--events N] [--ads none|demo|demo-fail] [--collected]\n"
                 "              [--replay FILE] [--out FILE] [--report FILE] [--assets DIR]\n";
    return 2;
  }
  return monkey::run(*options);
}
