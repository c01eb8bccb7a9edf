// The save record "quibblosave": its 588 keys in the order they are written, the load with its
// checks, savex, and new accounts.

#include <algorithm>
#include <string>

#include "shell/game_state.h"

#ifndef QUIBBLO_PASSX
#error "QUIBBLO_PASSX must be set by the build"
#endif

namespace game {

namespace {

constexpr const char* kRecordName = "quibblosave";
constexpr std::string_view kIdentifierAlphabet = "ABCDEFGHJKLMNOPQRSTUVWXYZ123456789";
constexpr Int kFlagMin = 1, kFlagMax = 2;

template <std::size_t N>
void addFamily(std::vector<SaveSlot>& slots, const std::string& stem, OneBased<Int, N>& family,
               Int min = INT64_MIN, Int max = INT64_MAX) {
  for (std::size_t n = 1; n <= N; ++n)
    slots.push_back({stem + std::to_string(n), &family[n], nullptr, nullptr, min, max});
}

}  // namespace

std::vector<SaveSlot> buildSaveSlots(GameState& g) {
  std::vector<SaveSlot> s;
  s.reserve(588);
  auto integer = [&](const char* key, Int& field, Int min = INT64_MIN, Int max = INT64_MAX) {
    s.push_back({key, &field, nullptr, nullptr, min, max});
  };
  auto text = [&](const char* key, std::string& field) { s.push_back({key, nullptr, &field, nullptr}); };
  s.push_back({"saveslot1", nullptr, nullptr, &g.saveslot1});
  integer("firsttime", g.firsttime, kFlagMin, kFlagMax);
  integer("accountx", g.accountx);
  text("passx", g.passx);
  text("friendid", g.friendid);
  text("secretid", g.secretid);
  integer("autobattle", g.autobattle);
  integer("favunit", g.favunit);
  integer("xp", g.xp);
  integer("gold", g.gold);
  integer("tutorial", g.tutorial);
  integer("squad", g.squad);
  integer("chapterselect", g.chapterselect);
  integer("difficultyselect", g.difficultyselect);
  addFamily(s, "questscompleted", g.questscompleted);
  integer("mutemusic", g.mutemusic, kFlagMin, kFlagMax);
  integer("mutesfx", g.mutesfx, kFlagMin, kFlagMax);
  integer("mutevoices", g.mutevoices, kFlagMin, kFlagMax);
  addFamily(s, "totalpulls", g.totalpulls, 0, kPullTotalCap);
  integer("arenapick", g.arenapick);
  integer("arenacoins", g.arenacoins);
  addFamily(s, "arena", g.arena);
  addFamily(s, "boss", g.boss);
  addFamily(s, "bosshp", g.bosshp);
  addFamily(s, "tower", g.tower);
  addFamily(s, "unit", g.unit);
  addFamily(s, "o", g.o);
  addFamily(s, "c", g.c, 0, kCountCap);
  return s;
}

std::string GameState::generateRandomString(int length) {
  std::string out;
  out.reserve(length);
  for (int i = 0; i < length; ++i)
    out += kIdentifierAlphabet[std::size_t(sv_.random.next() * double(kIdentifierAlphabet.size()))];
  return out;
}

void GameState::setNewAccountDefaults() {
  firsttime = 1;
  accountx = 100000000 + Int(sv_.random.next() * 899999999.0);
  passx = QUIBBLO_PASSX;
  friendid = generateRandomString(7);
  secretid = generateRandomString(12);
  autobattle = 1;
  favunit = 0;
  xp = 0;
  gold = 0;
  tutorial = 1;
  squad = 1;
  chapterselect = 1;
  difficultyselect = 1;
  questscompleted.fill(1);
  mutemusic = mutesfx = mutevoices = 1;
  totalpulls.fill(0);
  arenapick = 1;
  arenacoins = 0;
  arena.fill(0);
  boss.fill(1);
  bosshp.fill(1);
  tower.fill(1);
  unit.fill(0);
  for (int n = 1; n <= 5; ++n) unit[n] = n;
  for (int n = 11; n <= 91; n += 10) unit[n] = 1;
  o.fill(0);
  c.fill(0);
}

// A stored record is read key by key. A key that is missing or of the wrong type keeps its
// new-account value, so one damaged key never costs the rest of the progress. A number out of its
// range is brought to the nearest end of it: a count of 100001 is still the character's progress.
void GameState::loadStoredAccount() {
  std::string rejected, clamped;
  const auto note = [](std::string& list, const std::string& key) {
    if (!list.empty()) list += ", ";
    list += key;
  };
  for (const SaveSlot& slot : saveSlots_) {
    if (slot.raw) continue;  // saveslot1 was copied as it is
    const platform::Value v = save1->get(slot.key);
    if (slot.integer) {
      if (const Int* n = std::get_if<std::int64_t>(&v)) {
        *slot.integer = std::clamp(*n, slot.min, slot.max);
        if (*slot.integer != *n) note(clamped, slot.key);
        continue;
      }
    } else if (const std::string* t = std::get_if<std::string>(&v)) {
      *slot.text = *t;
      continue;
    }
    note(rejected, slot.key);
  }
  if (rejected.empty() && clamped.empty()) return;
  // The next save writes what was taken up in place of what is stored, so the stored record is
  // set aside first.
  save1->setAside();
  const std::string record =
      "save record \"" + std::string(kRecordName) + "\" (set aside at the next save): ";
  if (!rejected.empty())
    sv_.log.warn(record + "missing or invalid keys kept their new-account values: " + rejected);
  if (!clamped.empty())
    sv_.log.warn(record + "numbers out of range were brought into range: " + clamped);
}

bool GameState::recordHoldsProgress() const {
  for (const SaveSlot& slot : saveSlots_)
    if (!slot.raw && !std::holds_alternative<std::monostate>(save1->get(slot.key))) return true;
  return false;
}

void GameState::enterLoadData() {
  stage_.on(stage::EventType::Press, stage::handler<&GameState::tappinz>(this));
  stopMusic();
  save1 = &sv_.storage.open(kRecordName);
  saveslot1 = save1->get("saveslot1");
  setNewAccountDefaults();
  const platform::Value stored = save1->get("firsttime");
  const Int* flag = std::get_if<std::int64_t>(&stored);
  if (flag && *flag == 2) {
    loadStoredAccount();
    sv_.log.debug("data loaded");
  } else if (!(flag && *flag == 1) && recordHoldsProgress()) {
    // A record whose flag is damaged: the new account's first save replaces it, so what storage
    // holds is set aside first. A record reset from the options (flag 1) is the player's wish to
    // start over, and is replaced.
    save1->setAside();
    sv_.log.warn("save record \"" + std::string(kRecordName) +
                 "\" is not marked as an account; a new one starts and the stored record is "
                 "set aside at its first save");
  }
  requestScreen("home");
  musicplay = 2;
  rebuildCatalogue();
}

// The record is rebuilt from the game's fields, so keys that are not the game's own never
// survive a save.
void GameState::savex() {
  if (!save1) return;
  save1->clear();
  for (const SaveSlot& slot : saveSlots_) {
    if (slot.raw) save1->set(slot.key, *slot.raw);
    else if (slot.integer) save1->set(slot.key, *slot.integer);
    else save1->set(slot.key, *slot.text);
  }
  save1->flush();
  sv_.log.debug("savegame");
}

void GameState::markAccountOnHome() {
  if (firsttime == 1) firsttime = 2;
}

// A data reset marks the open record as holding no account; the next load starts afresh and the
// next save replaces the stored record.
void GameState::markRecordReset() {
  firsttime = 1;
  if (save1) save1->set("firsttime", Int{1});
}

}  // namespace game
