#pragma once
// Input aimed at an element by its path: the centre of its art, handed to normal hit testing.
// A hidden or covered element is still aimed at, so a tap on it reaches whatever lies there (a
// hidden button takes no taps); only an element that is missing or has no area cannot be aimed at.
// Scripts, tests and benchmarks all aim here.

#include <string>
#include <string_view>

#include "stage/geometry.h"

namespace stage {

class Stage;

struct Aim {
  Point point;
  std::string fault;  // why the element cannot be aimed at; empty when it can
  std::string note;   // when something else will take the input: the element is hidden or covered
};

Aim aimAt(const Stage& stage, std::string_view path);

}  // namespace stage
