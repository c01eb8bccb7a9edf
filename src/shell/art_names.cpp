#include "shell/art_names.h"

#include <string>

#include "stage/stage.h"

namespace game {

namespace {

// Every screen has the advertising overlay; the tap ripple comes with the load screen.
const ArtName kAdOverlay{"adload", 2};
const ArtName kRipple{"gocir", 1};
const ArtName kScreenFade{"fadex", 3};

}  // namespace

const std::vector<ArtList>& screenArt() {
  static const std::vector<ArtList> lists{
      {"", {{"opening", 1, {"end"}}, kAdOverlay}},
      {"loaddata", {kAdOverlay, kRipple}},
      {"home",
       {kAdOverlay,
        kRipple,
        {"bgx", 6},
        {"bgx.arrows"},
        {"bgxx", 6},
        {"quibblo", 6},
        {"eggdrop", 2},
        {"eggdrop.egg", 6},
        {"revealx", 2, {"end"}},
        {"revealx.char", 400},
        {"revealx.charname", 6},
        {"revealx.charname.namex"},
        {"revealx.charname.namexx"},
        {"revealx.lb.lb"},
        {"revealx.rarity", 6},
        {"revealx.rarityx", 6},
        {"gachabt", 2},
        {"pullsbt"},
        {"ratesbt"},
        {"statsshow", 2},
        {"ratesshow", 2},
        {"blocker", 1},
        {"fadeout", 1, {"start"}},
        {"bottombar.gachabt"},
        {"bottombar.collectionbt"},
        {"bottombar.optionsbt"}}},
      {"collection", {kAdOverlay, kRipple, kScreenFade}},
      {"options", {kAdOverlay, kRipple, kScreenFade}},
      {"soundboard", {kAdOverlay, kRipple, kScreenFade}},
  };
  return lists;
}

const std::vector<ArtList>& classArt() {
  static const std::vector<ArtList> lists{
      {"backtransition_2", {{"", 33}}},
      {"fadeouut_148", {{"", 30}}},
      {"egg_clip", {{"", 24}}},
      {"reveal_clip", {{"", 22}}},
      {"stats_panel",
       {{"", 2},       {"closebt"}, {"pulls1"},  {"pulls2"},  {"pulls3"},  {"pulls4"},
        {"pulls5"},    {"pulls6"},  {"pulls1x"}, {"pulls2x"}, {"pulls3x"}, {"pulls4x"},
        {"pulls5x"},   {"pulls6x"}, {"totalx"},  {"totalxx"}}},
      {"rates_panel", {{"", 2}, {"closebt"}}},
  };
  return lists;
}

const ArtName* findArtName(const std::vector<ArtList>& lists, std::string_view owner, std::string_view path) {
  for (const ArtList& list : lists) {
    if (list.owner != owner) continue;
    for (const ArtName& name : list.names)
      if (name.path == path) return &name;
  }
  return nullptr;
}

stage::Clip* artPart(const stage::Clip& owner, std::string_view path) {
  const std::string& className = owner.symbol() ? owner.symbol()->className : std::string();
  stage::Clip* part = owner.find(path);
  if (!findArtName(classArt(), className, path))
    owner.stage().artFault(owner.path() + ": \"" + std::string(path) + "\" is not in the art list of class \"" +
                           className + "\"");
  else if (!part)
    owner.stage().artFault(owner.path() + ": no element \"" + std::string(path) + "\"");
  return part;
}

}  // namespace game
