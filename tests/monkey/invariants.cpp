/*
 * Holds a running PlayWorld to a fixed set of rules and reports the first broken one as text, with
 * an empty string meaning that all held. The checks run in a set order: the loaded-save check
 * fixes the base for pull totals through markLoaded before the draw check compares against it.
 * Some checks remember what the last call saw, in fields of the world such as adsWereOn and
 * drawnIds, so they depend on being called after every event and tick.
 */
#include "invariants.h"

#include <algorithm>
#include <sstream>
#include <variant>

#include "data/character_content.h"

namespace monkey {

namespace {

using game::Int;

std::string show(const platform::Value& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (const auto* s = std::get_if<std::string>(&v)) return '"' + *s + '"';
  return "no value";
}

std::string checkFields(const game::GameState& g, const std::string& screen) {
  std::ostringstream out;
  if (g.gachapart < 1 || g.gachapart > 5)
    out << "gachapart is " << g.gachapart;
  else if (screen != "home" && g.gachapart != 1)
    out << "gachapart is " << g.gachapart << " on " << screen;
  else if (g.mapx < 1 || g.mapx > 6)
    out << "mapx is " << g.mapx;
  // Slots count from 1. An empty stream has its write position at 0, so the loop is skipped after
  // an earlier fault and stops at the first bad count.
  for (int i = 1; i <= game::kSlots && out.tellp() == 0; ++i)
    if (g.c[i] < 0 || g.c[i] > game::kCountCap) out << "c" << i << " is " << g.c[i];
  return out.str();
}

// Ids are checked even before home is reached, and the list is emptied afterwards so that each id
// is looked at once. Totals must equal the base plus the draws since: a base of 120 and 11 draws
// must give 131.
std::string checkDraws(PlayWorld& world) {
  for (Int id : world.drawnIds)
    if (!data::isContentId(static_cast<int>(id)))
      return "drew id " + std::to_string(id) + ", which has no character";
  world.drawnIds.clear();
  // Until markLoaded runs, pullsBase still belongs to an earlier start, so comparing totals would
  // raise a false fault.
  if (!world.loaded) return "";
  std::int64_t pulls = 0;
  for (int r = 1; r <= game::kRarities; ++r) pulls += world.game().totalpulls[r];
  if (pulls != world.pullsBase + world.drawsSinceBase)
    return "pull totals add up to " + std::to_string(pulls) + " after " +
           std::to_string(world.drawsSinceBase) + " draws on top of " +
           std::to_string(world.pullsBase);
  return "";
}

std::string checkMusic(PlayWorld& world) {
  const auto sounding = world.musicSounding();
  if (sounding.size() > 1)
    return std::to_string(sounding.size()) + " music playbacks sounding at once";
  if (!sounding.empty() && world.game().mutemusic == 2) return "music sounding while music is off";
  return "";
}

// A failure report ends the interstitials for the rest of the run.
std::string checkAds(PlayWorld& world) {
  const Int app = world.game().app;
  if (world.adsFailed && app == 2) return "ads came back after the service reported a failure";
  // A step from 2 on the previous call to 1 now is taken as the failure. It counts once, because
  // adsWereOn turns false just below.
  if (app == 1 && world.adsWereOn) {
    world.adsFailed = true;
    ++world.adFailures;
  }
  world.adsWereOn = app == 2;
  return "";
}

template <class List>
bool hasTwice(const List& handlers) {
  for (std::size_t i = 0; i < handlers.size(); ++i)
    if (std::find(handlers.begin() + static_cast<long>(i) + 1, handlers.end(), handlers[i]) !=
        handlers.end())
      return true;
  return false;
}

std::string boundTwice(const stage::Clip& clip) {
  using stage::EventType;
  for (EventType type : {EventType::Press, EventType::Release, EventType::Click})
    if (hasTwice(clip.handlers(type)))
      return clip.name().empty() ? "an unnamed element" : clip.name();
  for (const stage::Clip* child : clip.children())
    if (std::string found = boundTwice(*child); !found.empty()) return found;
  return "";
}

std::string checkBindings(stage::Stage& stage) {
  using stage::EventType;
  for (EventType type :
       {EventType::Tick, EventType::Press, EventType::Release, EventType::FocusLost,
        EventType::FocusRegained, EventType::KeyDown, EventType::KeyUp})
    if (hasTwice(stage.listenersOf(type))) return "a stage-wide handler is bound twice";
  if (std::string found = boundTwice(stage.root()); !found.empty())
    return "a handler is bound twice on " + found;
  return "";
}

// The first time a start reaches home, every saved field must be what the last save wrote.
std::string checkLoadedSave(PlayWorld& world) {
  if (world.loaded || world.game().mapx < 3) return "";
  const SaveLedger& ledger = world.ledger();
  const auto firsttime = ledger.flushed.find("firsttime");
  // With no flushed save, or one whose firsttime is not 2, there is nothing to compare, but the
  // start is still marked loaded below.
  if (firsttime != ledger.flushed.end() && firsttime->second == platform::Value{std::int64_t{2}}) {
    for (const game::SaveSlot& slot : world.game().saveSlots()) {
      const auto saved = ledger.flushed.find(slot.key);
      if (saved == ledger.flushed.end()) return "the last save did not write " + slot.key;
      // A slot points at its field through one of three pointers. Wrapping it in a Value makes the
      // comparison cover the type too, so the integer 1 differs from the text "1".
      const platform::Value now = slot.raw       ? *slot.raw
                                  : slot.integer ? platform::Value{*slot.integer}
                                                 : platform::Value{*slot.text};
      if (now != saved->second)
        return "after a restart " + slot.key + " is " + show(now) + ", the last save wrote " +
               show(saved->second);
    }
  }
  world.markLoaded();
  return "";
}

}  // namespace

std::string checkInvariants(PlayWorld& world) {
  // The pull base may only drop to zero once the reset game is back at home, and it must do so
  // before checkDraws runs.
  if (world.ledger().resetAsked && world.game().mapx >= 3) world.markReset();
  // The unary plus turns each lambda into a plain function pointer, which gives the list a single
  // element type.
  for (auto check :
       {+[](PlayWorld& w) { return checkFields(w.game(), w.stage().screenLabel()); },
        +[](PlayWorld& w) { return checkLoadedSave(w); },
        +[](PlayWorld& w) { return checkDraws(w); }, +[](PlayWorld& w) { return checkMusic(w); },
        +[](PlayWorld& w) { return checkAds(w); },
        +[](PlayWorld& w) { return checkBindings(w.stage()); }})
    if (std::string fault = check(world); !fault.empty()) return fault;
  return "";
}

}  // namespace monkey
