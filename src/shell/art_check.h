#pragma once
// The art names the game addresses, checked against a manifest when it is loaded: artwork that
// lacks a screen, a button or a label the game needs is refused before the game starts, instead of
// a game that waits on its load screen or plays without its summon button.

#include <string>
#include <string_view>

#include "shell/art_names.h"
#include "stage/manifest.h"

namespace game {

// The element at the end of `path`: the first name among the elements of `symbol` that exist on
// `frame` (any frame when 0), the rest among the elements of the symbols on the way.
const stage::Element* resolveArtPath(const stage::Symbol& symbol, std::string_view path, int frame);

// What is wrong with one name, or "" when the art has what the game addresses.
std::string artNameFault(const ArtName& name, const stage::Symbol* symbol, bool exists);

// The first name of the screen and class lists that `art` lacks, described; "" when it has them all.
std::string firstArtFault(const stage::Manifest& art);

}  // namespace game
