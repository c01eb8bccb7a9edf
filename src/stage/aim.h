#pragma once
// Input aimed at an element by its path: the centre of its visible art, where normal hit testing
// must find the element itself or something inside it. Scripts, tests and benchmarks all aim here.

#include <string>
#include <string_view>

#include "stage/geometry.h"

namespace stage {

class Stage;

struct Aim {
  Point point;
  std::string fault;  // empty when the point hits the element; otherwise why it cannot be aimed at
};

Aim aimAt(const Stage& stage, std::string_view path);

}  // namespace stage
