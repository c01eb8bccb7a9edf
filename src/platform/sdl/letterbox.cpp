/*
 * Takes the smaller axis ratio so that neither side overflows; toStage() undoes the offset, then
 * the scale.
 */
#include "platform/sdl/letterbox.h"

#include <algorithm>
#include <cmath>

namespace sdl {

Letterbox Letterbox::fit(int outputWidth, int outputHeight, double stageWidth, double stageHeight) {
  Letterbox box;
  // An 800 x 600 stage in 1920 x 1080 gets scale 1.8 and viewport {240, 0, 1440, 1080}.
  box.scale = std::min(outputWidth / stageWidth, outputHeight / stageHeight);
  const int w = int(std::lround(stageWidth * box.scale));
  const int h = int(std::lround(stageHeight * box.scale));
  box.viewport = {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
  return box;
}

stage::Point Letterbox::toStage(double outputX, double outputY) const {
  return {(outputX - viewport.x) / scale, (outputY - viewport.y) / scale};
}

}  // namespace sdl
