// Every field of the game by name, for the state trace. Identifiers that grant access to an
// account are masked.

#include "shell/game_state.h"

namespace game {

namespace {

// Hands over a whole family as a pointer to its first item and a count. The array behind it starts
// at 0, so values[0] is field 1 and values[N - 1] is field N.
template <std::size_t N>
void ints(FieldVisitor& v, std::string_view name, const OneBased<Int, N>& family) {
  v.integers(name, family.items.data(), N);
}

template <std::size_t N>
void strs(FieldVisitor& v, std::string_view name, const OneBased<std::string, N>& family) {
  v.texts(name, family.items.data(), N);
}

// An empty identifier stays empty, so the trace still tells whether one is set. Any other becomes
// eight asterisks whatever its length, so the length does not show either.
std::string masked(const std::string& secret) { return secret.empty() ? "" : "********"; }

}  // namespace

// Passes the fields to the visitor one after another without changing the game. The visitor
// receives them in the order of these lines, and the names are literals: renaming a member does
// not rename it in the trace.
void GameState::visitFields(FieldVisitor& v) const {
  v.integer("mapx", mapx);
  v.integer("godo", godo);
  v.integer("musicplay", musicplay);
  v.integer("playdub", playdub);
  v.integer("myChannel", Int(myChannel.value));
  v.integer("myChannel2", Int(myChannel2.value));
  v.integer("myChannel3", Int(myChannel3.value));
  v.number("myTransform", myTransform);
  v.number("myTransform2", myTransform2);
  // Just the number of loaded sounds is reported; the map is unordered, so its entries have no
  // fixed sequence to list.
  v.integer("sounds", Int(sounds.size()));
  strs(v, "namex", namex);
  strs(v, "quotex", quotex);
  strs(v, "creditsx", creditsx);
  ints(v, "rarex", rarex);
  ints(v, "atkx", atkx);
  ints(v, "hpx", hpx);
  // The number stands inside these names, so they go out one at a time: r = 3 gives "total3stars".
  // The family helpers pass one name for the whole array and could not express that.
  for (int r = 1; r <= kRarities; ++r) v.integer("total" + std::to_string(r) + "stars", totalstars[r]);
  v.value("saveslot1", saveslot1);
  v.integer("firsttime", firsttime);
  v.integer("accountx", accountx);
  // passx and secretid pass through masked(); friendid between them goes out as it is.
  v.text("passx", masked(passx));
  v.text("friendid", friendid);
  v.text("secretid", masked(secretid));
  v.integer("autobattle", autobattle);
  v.integer("favunit", favunit);
  v.integer("xp", xp);
  v.integer("gold", gold);
  v.integer("tutorial", tutorial);
  v.integer("squad", squad);
  v.integer("chapterselect", chapterselect);
  v.integer("difficultyselect", difficultyselect);
  ints(v, "questscompleted", questscompleted);
  v.integer("mutemusic", mutemusic);
  v.integer("mutesfx", mutesfx);
  v.integer("mutevoices", mutevoices);
  ints(v, "totalpulls", totalpulls);
  v.integer("arenapick", arenapick);
  v.integer("arenacoins", arenacoins);
  ints(v, "arena", arena);
  ints(v, "boss", boss);
  ints(v, "bosshp", bosshp);
  ints(v, "tower", tower);
  ints(v, "unit", unit);
  ints(v, "o", o);
  ints(v, "c", c);
  v.integer("gachapart", gachapart);
  v.integer("gachararity", gachararity);
  v.integer("gachaget", gachaget);
  v.integer("gachalevel", gachalevel);
  v.text("gachaname", gachaname);
  v.integer("rnd", rnd);
  v.integer("rndvoice", rndvoice);
  ints(v, "voices", voices);
  v.integer("unitpage", unitpage);
  v.integer("addnum", addnum);
  v.integer("btpick", btpick);
  v.integer("unitpick", unitpick);
  v.integer("secrets", secrets);
  v.integer("unlocksound", unlocksound);
  v.integer("voiceperson", voiceperson);
  v.integer("playvoice", playvoice);
  v.integer("spamon", spamon);
  v.integer("app", app);
  v.integer("showad", showad);
  v.integer("adloadtimer", adloadtimer);
}

}  // namespace game
