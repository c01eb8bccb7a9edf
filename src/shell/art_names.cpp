/*
 * Builds the tables of instance paths, frame counts and labels that the artwork must provide, and
 * looks clips up through them. Small builder functions assemble the longer lists, with numbered()
 * filling in runs of similar names; screenArt() and classArt() keep the results for the whole run.
 * artPart() searches the class table at each lookup and reports a path that is not listed or has
 * no element, so a new lookup needs its entry in the class list first.
 */
#include "shell/art_names.h"

#include <string>

#include "stage/stage.h"

namespace game {

namespace {

// Every screen has the advertising overlay; the tap ripple comes with the load screen.
const ArtName kAdOverlay{"adload", 2};
const ArtName kRipple{"gocir", 1};
const ArtName kScreenFade{"fadex", 3};
constexpr int kCharacterFrames = 400;  // one frame per catalogue slot
constexpr int kRarityFrames = 6;

// `prefix1suffix` .. `prefix<count>suffix`, each with the same frames.
void numbered(std::vector<ArtName>& out, std::string_view prefix, int count, std::string_view suffix = "",
              int frames = 1) {
  // Counts from 1 to count inclusive: "u", 25, ".bt" gives u1.bt to u25.bt, and a count of 0 adds
  // nothing.
  for (int n = 1; n <= count; ++n)
    out.emplace_back(std::string(prefix) + std::to_string(n) + std::string(suffix), frames);
}

// A parent and its children need separate entries: resolving "revealx.char" shows that revealx
// exists, but its two frames and its "end" label are checked only through its own entry.
std::vector<ArtName> homeNames() {
  return {kAdOverlay,
          kRipple,
          {"bgx", kRarityFrames},
          {"bgx.arrows"},
          {"bgxx", kRarityFrames},
          {"quibblo", kRarityFrames},
          {"eggdrop", 2},
          {"eggdrop.egg", kRarityFrames},
          {"revealx", 2, {"end"}},
          {"revealx.char", kCharacterFrames},
          {"revealx.charname", kRarityFrames},
          {"revealx.charname.namex"},
          {"revealx.charname.namexx"},
          {"revealx.lb.lb"},
          {"revealx.rarity", kRarityFrames},
          {"revealx.rarityx", kRarityFrames},
          {"gachabt", 2},
          {"pullsbt"},
          {"ratesbt"},
          {"statsshow", 2},
          {"ratesshow", 2},
          {"blocker", 1},
          {"fadeout", 1, {"start"}},
          {"bottombar.gachabt"},
          {"bottombar.collectionbt"},
          {"bottombar.optionsbt"}};
}

std::vector<ArtName> collectionNames() {
  std::vector<ArtName> names{kAdOverlay,
                             kRipple,
                             kScreenFade,
                             {"bgxx", kRarityFrames},
                             {"eggtop", kRarityFrames},
                             {"eggbottom"},
                             {"eggbottom.eggon", kRarityFrames},
                             {"showthing"},
                             {"showunit", 2},
                             {"bottombar"}};
  // Here kRarityFrames is the count, not the frames: it asks for starbt1 to starbt6 with one frame
  // each.
  numbered(names, "eggbottom.starbt", kRarityFrames);
  numbered(names, "u", 25);
  numbered(names, "u", 25, ".bt");
  // The 400 frames apply to each of the 25 names, u1.char to u25.char.
  numbered(names, "u", 25, ".char", kCharacterFrames);
  numbered(names, "u", 25, ".lockx", 3);
  numbered(names, "u", 25, ".lockx.shade", kCharacterFrames);
  numbered(names, "u", 25, ".lvlx");
  return names;
}

std::vector<ArtName> optionsNames() {
  return {kAdOverlay,      kRipple,        kScreenFade,    {"soundboardbt"}, {"creditsbt"},
          {"bgmtxt"},      {"opt1", 2},    {"sfxtxt"},     {"opt2", 2},      {"voicetxt"},
          {"opt3", 2},     {"opt4", 1},    {"bgmbt"},      {"sfxbt"},        {"voicesbt"},
          {"resetbt"},     {"exitbt"},     {"creditsx", 2}, {"resetdata", 3}, {"secretbt1"},
          {"secretbt2"},   {"cheatx", 2}};
}

std::vector<ArtName> soundboardNames() {
  // The 1 for voicepage does not limit its nine labels: they are looked up by name, and the frames
  // they stand on are not compared with it.
  std::vector<ArtName> names{kAdOverlay,  kRipple,      kScreenFade, {"rightbt"}, {"leftbt"},
                             {"spambt"},  {"exitbt"},   {"spamx"},   {"spamxx", 2},
                             {"voicepage", 1, {"fenk", "pelk", "tesk", "trom", "dovi", "gusk", "zubo", "lisq", "valo"}}};
  numbered(names, "voicebt", 21);
  return names;
}

// The detail panel of the collection shows one character as the reveal does.
std::vector<ArtName> detailPanelNames() {
  // Paths start at the panel's own clip, so what the home list calls "revealx.char" is plain
  // "char" here.
  return {{"", 2},
          {"closebt"},
          {"char", kCharacterFrames},
          {"charname", kRarityFrames},
          {"charname.namex"},
          {"charname.namexx"},
          {"lb.lb"},
          {"rarity", kRarityFrames},
          {"rarityx", kRarityFrames},
          {"quotex"},
          {"creditsx"}};
}

std::vector<ArtName> statsPanelNames() {
  std::vector<ArtName> names{{"", 2}, {"closebt"}, {"totalx"}, {"totalxx"}};
  // Again a count: pulls1 to pulls6 here, then pulls1x to pulls6x.
  numbered(names, "pulls", kRarityFrames);
  numbered(names, "pulls", kRarityFrames, "x");
  return names;
}

}  // namespace

const std::vector<ArtList>& screenArt() {
  // Built on the first call, from copies of the constants above. That call must not come from the
  // initialiser of a global in another source file, which may run before those constants are
  // constructed. Owners and labels are views, so they must point at text that lives as long as the
  // list, as literals do.
  static const std::vector<ArtList> lists{
      {"", {{"opening", 1, {"end"}}, kAdOverlay}},
      {"loaddata", {kAdOverlay, kRipple}},
      {"home", homeNames()},
      {"collection", collectionNames()},
      {"options", optionsNames()},
      {"soundboard", soundboardNames()},
  };
  return lists;
}

// Owners are matched against a symbol's className character for character, so a spelling changed
// only here makes firstArtFault report that no symbol has that class.
const std::vector<ArtList>& classArt() {
  static const std::vector<ArtList> lists{
      {"backtransition_2", {{"", 33}}},
      {"fadeouut_148", {{"", 30}}},
      {"egg_clip", {{"", 24}}},
      {"reveal_clip", {{"", 22}}},
      {"stats_panel", statsPanelNames()},
      {"rates_panel", {{"", 2}, {"closebt"}}},
      {"creditsgo_167", {{"", 2}, {"closebt"}}},
      {"shoowunit_159", detailPanelNames()},
      {"chhehat_169", {{"", 2}, {"yesbt"}, {"nobt"}}},
      {"resetdata_164", {{"", 3}, {"yesbt"}, {"nobt"}, {"yesbt2"}, {"nobt2"}}},
  };
  return lists;
}

// The result points into `lists`, so it lasts only as long as they do. Null covers both an unknown
// owner and a path its list lacks.
const ArtName* findArtName(const std::vector<ArtList>& lists, std::string_view owner, std::string_view path) {
  for (const ArtList& list : lists) {
    if (list.owner != owner) continue;
    for (const ArtName& name : list.names)
      if (name.path == path) return &name;
  }
  return nullptr;
}

stage::Clip* artPart(const stage::Clip& owner, std::string_view path) {
  // The conditional yields a temporary string, which this reference keeps alive until the function
  // returns. An owner without a symbol gets the empty name, which no class list has, so its
  // lookups are reported as unlisted.
  const std::string& className = owner.symbol() ? owner.symbol()->className : std::string();
  stage::Clip* part = owner.find(path);
  // The list is checked before the clip, so an unlisted path is reported even when the element
  // exists; if artFault returns, that element is still handed back. At most one fault is raised
  // per lookup.
  if (!findArtName(classArt(), className, path))
    owner.stage().artFault(owner.path() + ": \"" + std::string(path) + "\" is not in the art list of class \"" +
                           className + "\"");
  else if (!part)
    owner.stage().artFault(owner.path() + ": no element \"" + std::string(path) + "\"");
  return part;
}

}  // namespace game
