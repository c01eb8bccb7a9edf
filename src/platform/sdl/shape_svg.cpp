/*
 * Draws a rectangle or ellipse as SVG text through fixed-size buffers, taking the stroke's
 * overhang from shapeMargin both for the document's size and for the place artRect gives the
 * picture, so the two must keep using the same margin.
 */
#include "platform/sdl/shape_svg.h"

#include <algorithm>
#include <cstdio>

namespace sdl {
namespace {

std::string paint(const char* what, stage::Color c) {
  char buf[96];
  // Alpha goes out as a separate opacity from 0 to 1: 128 becomes 0.5020.
  std::snprintf(buf, sizeof buf, " %s=\"#%02x%02x%02x\" %s-opacity=\"%.4f\"", what, c.r, c.g, c.b,
                what, c.a / 255.0);
  return buf;
}

}  // namespace

double shapeMargin(const stage::Primitive& shape) {
  // A fully transparent stroke or a negative width adds no margin; a visible stroke 3 wide adds
  // 1.5.
  return shape.stroke.a > 0 ? std::max(0.0, shape.strokeWidth) / 2 : 0;
}

stage::Rect artRect(const stage::Primitive& p) {
  const double margin = p.kind == stage::PrimitiveKind::Image ? 0 : shapeMargin(p);
  return {p.box.x - margin, p.box.y - margin, p.box.w + 2 * margin, p.box.h + 2 * margin};
}

std::string shapeSvg(const stage::Primitive& shape) {
  const stage::Rect& b = shape.box;
  const double m = shapeMargin(shape);
  char head[256];
  std::snprintf(head, sizeof head,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.4f\" height=\"%.4f\" "
                "viewBox=\"%.4f %.4f %.4f %.4f\">",
                b.w + 2 * m, b.h + 2 * m, b.x - m, b.y - m, b.w + 2 * m, b.h + 2 * m);
  char body[256];
  if (shape.kind == stage::PrimitiveKind::Ellipse) {
    std::snprintf(body, sizeof body, "<ellipse cx=\"%.4f\" cy=\"%.4f\" rx=\"%.4f\" ry=\"%.4f\"",
                  b.x + b.w / 2, b.y + b.h / 2, b.w / 2, b.h / 2);
  } else {
    // A radius of 50 in a 40 by 20 box is cut to 10, half the shorter side.
    const double r = std::clamp(shape.radius, 0.0, std::min(b.w, b.h) / 2);
    std::snprintf(
        body, sizeof body,
        "<rect x=\"%.4f\" y=\"%.4f\" width=\"%.4f\" height=\"%.4f\" rx=\"%.4f\" ry=\"%.4f\"", b.x,
        b.y, b.w, b.h, r, r);
  }
  std::string svg = head;
  svg += body;
  svg += paint("fill", shape.fill);
  // The margin doubles as the test for a visible stroke.
  if (m > 0) {
    svg += paint("stroke", shape.stroke);
    char width[48];
    std::snprintf(width, sizeof width, " stroke-width=\"%.4f\"", shape.strokeWidth);
    svg += width;
  }
  svg += "/></svg>";
  return svg;
}

}  // namespace sdl
