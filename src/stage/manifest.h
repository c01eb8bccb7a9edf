#pragma once
// The art manifest: every symbol the artwork defines, read from JSON.
//
// A symbol has frames numbered from 1, labels, frames marked "stop" (the clip stops by itself on
// arriving there), an optional behaviour class and a timeline of elements. An element shows a child
// symbol or a primitive (rectangle, ellipse, SVG image, text field) on a span of the parent's frames,
// with transforms keyed on frames and tweened linearly between keys.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "stage/geometry.h"

namespace stage {

struct Color {
  unsigned char r = 0, g = 0, b = 0, a = 255;
};

enum class PrimitiveKind { None, Rect, Ellipse, Image, Text };
enum class TextAlign { Left, Center, Right };

// The art of a leaf element, in the element's local coordinates.
struct Primitive {
  PrimitiveKind kind = PrimitiveKind::None;
  Rect box;  // bounds: shape size, image size, text field area
  Color fill;
  Color stroke{0, 0, 0, 0};
  double strokeWidth = 0;
  double radius = 0;  // rounded corners of a rectangle
  std::string image;  // SVG file, relative to the manifest's folder
  // Images: where in the box the picture is not clear, as triangles (three points each, in
  // fractions of the box); empty, the whole box. A renderer that draws triangles fills only these.
  std::vector<Point> cover;
  double fontSize = 24;
  Color textColor{40, 40, 40, 255};
  TextAlign align = TextAlign::Left;
  bool bold = false;
  std::string text;  // initial text of a text field
};

struct Key {
  int frame = 1;
  Transform transform;
  bool tween = true;  // false: hold this key's values until the next key
};

struct Symbol;

struct Element {
  std::string name;               // instance name, may be empty
  const Symbol* symbol = nullptr;  // the clip it shows, or null for a primitive
  Primitive primitive;
  int from = 1;  // first and last parent frame on which it exists
  int to = 1;
  std::vector<Key> keys;  // sorted by frame, at least one

  bool spans(int frame) const { return frame >= from && frame <= to; }
  Transform transformAt(int frame) const;
};

struct Symbol {
  std::string name;
  int frames = 1;
  std::map<std::string, int, std::less<>> labels;
  std::vector<bool> stopFrames;  // index by frame; true: the clip stops on arriving there
  std::string className;        // behaviour attached by the game when an instance is created
  bool onDemand = false;  // its pictures are rasterised when first shown, not ahead (many, seldom shown)
  bool takesInput = true;       // false: its instances let presses through to what lies beneath
  std::vector<Element> elements;  // display order, bottom first

  int frameOfLabel(std::string_view label) const;  // 0 when the label does not exist
  bool stopsAt(int frame) const { return frame < int(stopFrames.size()) && stopFrames[frame]; }
};

struct ManifestError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Manifest {
 public:
  // Parses manifest JSON; `folder` is where image files are looked up. Throws ManifestError naming
  // the symbol and element at fault.
  static Manifest parse(std::string_view json, std::string folder = ".");

  const Symbol* find(std::string_view name) const;
  const Symbol& main() const { return *main_; }
  double width() const { return width_; }
  double height() const { return height_; }
  Color background() const { return background_; }
  const std::string& folder() const { return folder_; }
  const std::map<std::string, std::unique_ptr<Symbol>, std::less<>>& symbols() const { return symbols_; }

 private:
  void refuseCycles() const;
  std::map<std::string, std::unique_ptr<Symbol>, std::less<>> symbols_;
  const Symbol* main_ = nullptr;
  double width_ = 720;
  double height_ = 1280;
  Color background_{255, 255, 255, 255};
  std::string folder_;
};

}  // namespace stage
