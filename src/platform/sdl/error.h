#pragma once
// Failure of the SDL backend to set itself up: a missing file, a bad image, no video device.

#include <stdexcept>

namespace sdl {

struct SdlError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace sdl
