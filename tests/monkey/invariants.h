#pragma once
// What must hold after every event and every tick of any play, whatever the input.

#include <string>

#include "play_world.h"

namespace monkey {

// Empty when everything holds; otherwise what failed, with the values seen.
std::string checkInvariants(PlayWorld& world);

}  // namespace monkey
