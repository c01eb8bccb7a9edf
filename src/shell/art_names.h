#pragma once
// The names the game addresses in the artwork, one list per screen and one per clip class: the
// instance paths it looks up, the labels it jumps to and how many frames it needs. A test checks
// every list against the shipped manifest, and every lookup at run time goes through these lists,
// so a name changed in the art fails loudly instead of switching a rule off.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stage/clip.h"

namespace game {

struct ArtName {
  ArtName(std::string path, int frames = 1, std::vector<std::string_view> labels = {})
      : path(std::move(path)), frames(frames), labels(std::move(labels)) {}
  std::string path;  // dot-separated instance names; "" is the clip of the class itself
  int frames;             // the game addresses frames up to this one (jumps and frame scripts)
  std::vector<std::string_view> labels;
};

struct ArtList {
  std::string_view owner;  // a screen's label ("" for the first frame, before any screen), or a clip class
  std::vector<ArtName> names;
};

const std::vector<ArtList>& screenArt();
const std::vector<ArtList>& classArt();
const ArtName* findArtName(const std::vector<ArtList>& lists, std::string_view owner, std::string_view path);

// An instance under a clip of a class, by a path from that class's list. A path missing from the
// list or from the clip is a fault of the art contract; null where a release build goes on.
stage::Clip* artPart(const stage::Clip& owner, std::string_view path);

}  // namespace game
