#pragma once
// Shapes of the art (rectangles with rounded corners, ellipses) written as small SVG documents, so
// that they are rasterised with the same anti-aliasing as the SVG images.

#include <string>

#include "stage/manifest.h"

namespace sdl {

// Half the stroke sticks out of the shape's box; the picture covers the box grown by this margin.
double shapeMargin(const stage::Primitive& shape);

// An SVG document of `shape` whose view covers its box grown by shapeMargin on every side.
std::string shapeSvg(const stage::Primitive& shape);

}  // namespace sdl
