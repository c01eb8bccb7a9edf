#pragma once
// The controls a finger could reach right now, found from the display list alone, so every screen
// is covered without naming its buttons: visible elements that take input and have press, release
// or click handlers.

#include <string>
#include <vector>

#include "stage/stage.h"

namespace monkey {

struct Control {
  stage::Rect bounds;  // in stage coordinates
  std::string path;    // dotted instance names, "?" for unnamed elements
};

std::vector<Control> liveControls(const stage::Stage& stage);

}  // namespace monkey
