#pragma once
// Shapes of the art (rectangles with rounded corners, ellipses) written as small SVG documents, so
// that they are rasterised with the same anti-aliasing as the SVG images.

#include <string>

#include "stage/manifest.h"

namespace sdl {

// Half the stroke sticks out of the shape's box; the picture covers the box grown by this margin.
double shapeMargin(const stage::Primitive& shape);

// Where the picture of a shape or image goes in its clip: a stroked shape's picture reaches past
// its box by the stroke.
stage::Rect artRect(const stage::Primitive& p);

// An SVG document of `shape` whose view covers its box grown by shapeMargin on every side.
std::string shapeSvg(const stage::Primitive& shape);

}  // namespace sdl
