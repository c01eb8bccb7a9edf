#include "stage/manifest.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>
#include <nlohmann/json.hpp>

namespace stage {

using nlohmann::json;

namespace {

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw ManifestError(where + ": " + what);
}

// A text quoted in a message is cut short, so a huge value cannot make a huge message.
std::string excerpt(const std::string& text) {
  constexpr std::size_t kMost = 40;
  return text.size() <= kMost ? text : text.substr(0, kMost) + "...";
}

Color parseColor(const json& j, const std::string& where) {
  if (!j.is_string()) fail(where, "a colour must be a string like \"#rrggbb\"");
  const std::string s = j.get<std::string>();
  auto hex = [&](std::size_t at) {
    int v = 0;
    for (std::size_t i = at; i < at + 2; ++i) {
      const char c = s[i];
      v *= 16;
      if (c >= '0' && c <= '9') v += c - '0';
      else if (c >= 'a' && c <= 'f') v += c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') v += c - 'A' + 10;
      else fail(where, "bad colour \"" + excerpt(s) + "\"");
    }
    return static_cast<unsigned char>(v);
  };
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') fail(where, "bad colour \"" + excerpt(s) + "\"");
  return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : static_cast<unsigned char>(255)};
}

// The member `key` of an object, or null: one look-up where contains() and [] take two or three,
// which adds up over the thousands of keys of a manifest.
const json* member(const json& j, const char* key) {
  const auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

double num(const json& j, const char* key, double fallback, const std::string& where) {
  const json* v = member(j, key);
  if (!v) return fallback;
  if (!v->is_number()) fail(where, std::string("\"") + key + "\" must be a number");
  return v->get<double>();
}

std::string textField(const json& j, const char* key, const char* fallback, const std::string& where) {
  const json* v = member(j, key);
  if (!v) return fallback;
  if (!v->is_string()) fail(where, std::string("\"") + key + "\" must be a string");
  return v->get<std::string>();
}

bool flag(const json& j, const char* key, bool fallback, const std::string& where) {
  const json* v = member(j, key);
  if (!v) return fallback;
  if (!v->is_boolean()) fail(where, std::string("\"") + key + "\" must be true or false");
  return v->get<bool>();
}

void needObject(const json& j, const std::string& where, const char* what) {
  if (!j.is_object()) fail(where, std::string(what) + " must be an object");
}

// Frame numbers and counts are whole numbers a timeline can hold, so a slip in the artwork cannot
// make a clip allocate for billions of frames or overflow an int.
constexpr double kMostFrames = 100000;
int frameNumber(const json& j, const char* key, int fallback, const std::string& where) {
  const double v = num(j, key, fallback, where);
  if (!(v >= -kMostFrames && v <= kMostFrames) || v != std::floor(v))
    fail(where, std::string("\"") + key + "\" must be a whole number of frames, at most 100000");
  return static_cast<int>(v);
}

Rect parseBox(const json& j, const std::string& where) {
  return {num(j, "x", 0, where), num(j, "y", 0, where), num(j, "w", 0, where), num(j, "h", 0, where)};
}

Primitive parseShape(const json& j, const std::string& where) {
  Primitive p;
  needObject(j, where, "a shape");
  const std::string kind = textField(j, "kind", "rect", where);
  if (kind == "rect") p.kind = PrimitiveKind::Rect;
  else if (kind == "ellipse") p.kind = PrimitiveKind::Ellipse;
  else fail(where, "unknown shape kind \"" + excerpt(kind) + "\"");
  p.box = parseBox(j, where);
  if (j.contains("fill")) p.fill = parseColor(j["fill"], where);
  if (j.contains("stroke")) p.stroke = parseColor(j["stroke"], where);
  p.strokeWidth = num(j, "strokeWidth", 0, where);
  p.radius = num(j, "radius", 0, where);
  return p;
}

// Convex polygons, each of [x, y] points in fractions of the box, into the triangles fanned from
// each polygon's first point.
std::vector<Point> parseCover(const json& j, const std::string& where) {
  if (!j.is_array()) fail(where, "\"cover\" must be an array of polygons");
  std::vector<Point> triangles;
  for (const json& polygon : j) {
    if (!polygon.is_array() || polygon.size() < 3)
      fail(where, "each polygon of \"cover\" must be an array of at least three points");
    std::vector<Point> points;
    for (const json& point : polygon) {
      if (!point.is_array() || point.size() != 2 || !point[0].is_number() || !point[1].is_number())
        fail(where, "a point of \"cover\" must be a pair of numbers");
      const Point q{point[0].get<double>(), point[1].get<double>()};
      if (!(q.x >= 0 && q.x <= 1 && q.y >= 0 && q.y <= 1))
        fail(where, "a point of \"cover\" must lie in the box: 0 to 1 across and down");
      points.push_back(q);
    }
    // Fanned triangles of a polygon that is not convex would overlap, and blend twice.
    const std::size_t n = points.size();
    int turn = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const Point a = points[i], b = points[(i + 1) % n], c = points[(i + 2) % n];
      const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
      const int sign = (cross > 0) - (cross < 0);
      if (sign != 0 && turn != 0 && sign != turn) fail(where, "each polygon of \"cover\" must be convex");
      if (sign != 0) turn = sign;
    }
    for (std::size_t i = 1; i + 1 < n; ++i) triangles.insert(triangles.end(), {points[0], points[i], points[i + 1]});
  }
  return triangles;
}

Primitive parseImage(const json& j, const std::string& where) {
  Primitive p;
  p.kind = PrimitiveKind::Image;
  needObject(j, where, "an image");
  if (!j.contains("file") || !j["file"].is_string()) fail(where, "an image needs a \"file\"");
  p.image = j["file"].get<std::string>();
  if (p.image.find("..") != std::string::npos || (!p.image.empty() && p.image[0] == '/'))
    fail(where, "image file \"" + excerpt(p.image) + "\" must lie inside the art folder");
  p.box = parseBox(j, where);
  if (j.contains("cover")) p.cover = parseCover(j["cover"], where);
  return p;
}

Primitive parseText(const json& j, const std::string& where) {
  Primitive p;
  p.kind = PrimitiveKind::Text;
  needObject(j, where, "a text");
  p.box = parseBox(j, where);
  p.fontSize = num(j, "size", 24, where);
  if (j.contains("color")) p.textColor = parseColor(j["color"], where);
  const std::string align = textField(j, "align", "left", where);
  if (align == "left") p.align = TextAlign::Left;
  else if (align == "center") p.align = TextAlign::Center;
  else if (align == "right") p.align = TextAlign::Right;
  else fail(where, "unknown text align \"" + excerpt(align) + "\"");
  p.bold = flag(j, "bold", false, where);
  p.text = textField(j, "text", "", where);
  return p;
}

std::vector<Key> parseKeys(const json& j, const std::string& where) {
  std::vector<Key> keys;
  Transform last;
  if (j.is_null()) return {Key{}};
  if (!j.is_array()) fail(where, "\"keys\" must be an array");
  for (const json& k : j) {
    needObject(k, where, "a key");
    Key key;
    key.frame = frameNumber(k, "frame", 1, where);
    Transform t = last;
    t.x = num(k, "x", t.x, where);
    t.y = num(k, "y", t.y, where);
    if (k.contains("scale")) t.scaleX = t.scaleY = num(k, "scale", 1, where);
    t.scaleX = num(k, "scaleX", t.scaleX, where);
    t.scaleY = num(k, "scaleY", t.scaleY, where);
    t.rotation = num(k, "rotation", t.rotation, where);
    t.alpha = num(k, "alpha", t.alpha, where);
    key.transform = t;
    key.tween = flag(k, "tween", true, where);
    keys.push_back(key);
    last = t;
  }
  if (keys.empty()) keys.push_back(Key{});
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.frame < b.frame; });
  return keys;
}

}  // namespace

Transform Element::transformAt(int frame) const {
  if (keys.size() == 1 || frame <= keys.front().frame) return keys.front().transform;
  if (frame >= keys.back().frame) return keys.back().transform;
  auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                               [](int f, const Key& k) { return f < k.frame; });
  const Key& a = *(next - 1);
  const Key& b = *next;
  if (!a.tween || a.frame == frame) return a.transform;
  const double t = double(frame - a.frame) / double(b.frame - a.frame);
  auto mix = [t](double x, double y) { return x + (y - x) * t; };
  const Transform& p = a.transform;
  const Transform& q = b.transform;
  return {mix(p.x, q.x), mix(p.y, q.y), mix(p.scaleX, q.scaleX), mix(p.scaleY, q.scaleY),
          mix(p.rotation, q.rotation), mix(p.alpha, q.alpha)};
}

int Symbol::frameOfLabel(std::string_view label) const {
  auto it = labels.find(label);
  return it == labels.end() ? 0 : it->second;
}

Manifest Manifest::parse(std::string_view text, std::string folder) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {  // bad syntax, and numbers too large for a double
    throw ManifestError(std::string("manifest is not valid JSON: ") + e.what());
  }
  Manifest m;
  m.folder_ = std::move(folder);
  needObject(root, "manifest", "the manifest");
  if (root.contains("stage")) {
    const json& s = root["stage"];
    needObject(s, "stage", "\"stage\"");
    m.width_ = num(s, "width", 720, "stage");
    m.height_ = num(s, "height", 1280, "stage");
    if (s.contains("background")) m.background_ = parseColor(s["background"], "stage");
  }
  if (!root.contains("symbols") || !root["symbols"].is_object())
    fail("manifest", "\"symbols\" must be an object");

  // Two passes: create every symbol, then resolve the elements that show other symbols.
  for (auto& [name, j] : root["symbols"].items()) {
    auto sym = std::make_unique<Symbol>();
    sym->name = name;
    const std::string where = "symbol \"" + excerpt(name) + "\"";
    needObject(j, where, "a symbol");
    sym->frames = frameNumber(j, "frames", 1, where);
    if (sym->frames < 1) fail(where, "needs at least one frame");
    sym->stopFrames.assign(sym->frames + 1, false);
    if (j.contains("labels")) {
      needObject(j["labels"], where, "\"labels\"");
      for (auto& [label, f] : j["labels"].items()) {
        const int frame = f.is_number_integer() ? f.get<int>() : 0;
        if (frame < 1 || frame > sym->frames) fail(where, "label \"" + excerpt(label) + "\" is out of range");
        sym->labels[label] = frame;
      }
    }
    if (j.contains("stops")) {
      if (!j["stops"].is_array()) fail(where, "\"stops\" must be an array");
      for (const json& f : j["stops"]) {
        const int frame = f.is_number_integer() ? f.get<int>() : 0;
        if (frame < 1 || frame > sym->frames) fail(where, "stop frame out of range");
        sym->stopFrames[frame] = true;
      }
    }
    sym->className = textField(j, "class", "", where);
    sym->takesInput = flag(j, "input", true, where);
    sym->onDemand = flag(j, "onDemand", false, where);
    m.symbols_[name] = std::move(sym);
  }
  for (auto& [name, j] : root["symbols"].items()) {
    Symbol& sym = *m.symbols_.find(name)->second;
    if (!j.contains("elements")) continue;
    if (!j["elements"].is_array())
      fail("symbol \"" + excerpt(name) + "\"", "\"elements\" must be an array");
    int index = 0;
    for (const json& e : j["elements"]) {
      ++index;
      Element el;
      const std::string at = "symbol \"" + excerpt(name) + "\", element " + std::to_string(index);
      needObject(e, at, "an element");
      el.name = textField(e, "name", "", at);
      const std::string where = at + (el.name.empty() ? "" : " \"" + excerpt(el.name) + "\"");
      const int kinds = e.contains("symbol") + e.contains("shape") + e.contains("image") + e.contains("text");
      if (kinds != 1) fail(where, "needs exactly one of symbol, shape, image, text");
      if (e.contains("symbol")) {
        const std::string target = textField(e, "symbol", "", where);
        el.symbol = m.find(target);
        if (!el.symbol) fail(where, "unknown symbol \"" + excerpt(target) + "\"");
      } else if (e.contains("shape")) {
        el.primitive = parseShape(e["shape"], where);
      } else if (e.contains("image")) {
        el.primitive = parseImage(e["image"], where);
      } else {
        el.primitive = parseText(e["text"], where);
      }
      el.from = frameNumber(e, "from", 1, where);
      el.to = frameNumber(e, "to", sym.frames, where);
      if (el.from < 1 || el.to > sym.frames || el.from > el.to)
        fail(where, "frame span " + std::to_string(el.from) + "-" + std::to_string(el.to) +
                        " is outside frames 1-" + std::to_string(sym.frames));
      el.keys = parseKeys(e.contains("keys") ? e["keys"] : json(), where);
      sym.elements.push_back(std::move(el));
    }
  }
  const std::string mainName = textField(root, "main", "main", "manifest");
  m.main_ = m.find(mainName);
  if (!m.main_) fail("manifest", "main symbol \"" + excerpt(mainName) + "\" does not exist");
  m.refuseCycles();
  return m;
}

// A symbol that shows itself, directly or through others, would be built without end.
void Manifest::refuseCycles() const {
  enum class Mark { Unseen, Open, Done };
  std::map<const Symbol*, Mark> marks;
  std::vector<const Symbol*> path;
  std::function<void(const Symbol&)> visit = [&](const Symbol& sym) {
    Mark& mark = marks[&sym];
    if (mark == Mark::Done) return;
    if (mark == Mark::Open) {
      std::string chain;
      for (auto it = std::find(path.begin(), path.end(), &sym); it != path.end(); ++it)
        chain += excerpt((*it)->name) + " > ";
      fail("symbol \"" + excerpt(sym.name) + "\"", "contains itself (" + chain + excerpt(sym.name) + ")");
    }
    mark = Mark::Open;
    path.push_back(&sym);
    for (const Element& el : sym.elements)
      if (el.symbol) visit(*el.symbol);
    path.pop_back();
    marks[&sym] = Mark::Done;
  };
  for (const auto& [name, sym] : symbols_) visit(*sym);
}

const Symbol* Manifest::find(std::string_view name) const {
  auto it = symbols_.find(name);
  return it == symbols_.end() ? nullptr : it->second.get();
}

}  // namespace stage
