#pragma once
// Uniform scaling of the stage into an output of any size: the whole stage visible, centred, the
// margins left by a different aspect ratio empty.

#include <SDL2/SDL_rect.h>

#include "stage/geometry.h"

namespace sdl {

struct Letterbox {
  SDL_Rect viewport{0, 0, 0, 0};  // where the stage lands, in output pixels
  double scale = 1;               // output pixels per stage unit

  static Letterbox fit(int outputWidth, int outputHeight, double stageWidth, double stageHeight);
  // An output pixel position to stage coordinates; points in the margins fall outside the stage.
  stage::Point toStage(double outputX, double outputY) const;
};

}  // namespace sdl
