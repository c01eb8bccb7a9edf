/*
 * Reads the artwork's JSON text into a Manifest, and gives an element's placement at a frame.
 * Control starts in Manifest::parse, which hands each JSON value to a small parser. The parsers
 * share num, textField and flag, where an absent member takes the fallback and a wrong type
 * throws. Refusals are ManifestErrors that name the place, and as the Manifest stays a local until
 * parse returns, a caller gets a whole one or none. Element::transformAt relies on parseKeys
 * having left at least one key, in frame order.
 */
#include "stage/manifest.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "stage/excerpt.h"

namespace stage {

using json = rapidjson::Value;

namespace {

// Marked noreturn, so that callers can end an if chain or a lambda with it and need no dummy value
// afterwards.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw ManifestError(where + ": " + what);
}

// Takes the stored length, so a string with a null character inside is kept whole.
std::string stringOf(const json& j) { return {j.GetString(), j.GetStringLength()}; }

Color parseColor(const json& j, const std::string& where) {
  if (!j.IsString()) fail(where, "a colour must be a string like \"#rrggbb\"");
  const std::string s = stringOf(j);
  // Reads two hex digits from index `at`. It does not check the length itself, so it may run only
  // after the size test below. "#ff8000" gives 255, 128 and 0, and alpha 255 as there is no fourth
  // pair.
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

// The member `key` of an object, or null.
const json* member(const json& j, const char* key) {
  // FindMember may be called only on an object, so callers run needObject first. A member that is
  // present but null is still found, and then fails the caller's type check instead of taking the
  // fallback.
  const auto it = j.FindMember(key);
  return it == j.MemberEnd() ? nullptr : &it->value;
}

double num(const json& j, const char* key, double fallback, const std::string& where) {
  const json* v = member(j, key);
  if (!v) return fallback;
  if (!v->IsNumber()) fail(where, std::string("\"") + key + "\" must be a number");
  return v->GetDouble();
}

std::string textField(const json& j, const char* key, const char* fallback, const std::string& where) {
  const json* v = member(j, key);
  if (!v) return fallback;
  if (!v->IsString()) fail(where, std::string("\"") + key + "\" must be a string");
  return stringOf(*v);
}

bool flag(const json& j, const char* key, bool fallback, const std::string& where) {
  const json* v = member(j, key);
  if (!v) return fallback;
  if (!v->IsBool()) fail(where, std::string("\"") + key + "\" must be true or false");
  return v->GetBool();
}

void needObject(const json& j, const std::string& where, const char* what) {
  if (!j.IsObject()) fail(where, std::string(what) + " must be an object");
}

// Frame numbers and counts are whole numbers a timeline can hold, so a slip in the artwork cannot
// make a clip allocate for billions of frames or overflow an int.
constexpr double kMostFrames = 100000;
int frameNumber(const json& j, const char* key, int fallback, const std::string& where) {
  const double v = num(j, key, fallback, where);
  // The range is tested before the cast, since casting a double that an int cannot hold is
  // undefined. 2.5 is refused here, while -3 passes: callers that need a frame of 1 or more check
  // that themselves.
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
  // An absent fill or stroke leaves the Primitive's own default in place.
  if (const json* fill = member(j, "fill")) p.fill = parseColor(*fill, where);
  if (const json* stroke = member(j, "stroke")) p.stroke = parseColor(*stroke, where);
  p.strokeWidth = num(j, "strokeWidth", 0, where);
  p.radius = num(j, "radius", 0, where);
  return p;
}

// Convex polygons, each of [x, y] points in fractions of the box, into the triangles fanned from
// each polygon's first point.
std::vector<Point> parseCover(const json& j, const std::string& where) {
  if (!j.IsArray()) fail(where, "\"cover\" must be an array of polygons");
  std::vector<Point> triangles;
  for (const json& polygon : j.GetArray()) {
    if (!polygon.IsArray() || polygon.Size() < 3)
      fail(where, "each polygon of \"cover\" must be an array of at least three points");
    std::vector<Point> points;
    for (const json& point : polygon.GetArray()) {
      if (!point.IsArray() || point.Size() != 2 || !point[0].IsNumber() || !point[1].IsNumber())
        fail(where, "a point of \"cover\" must be a pair of numbers");
      const Point q{point[0].GetDouble(), point[1].GetDouble()};
      if (!(q.x >= 0 && q.x <= 1 && q.y >= 0 && q.y <= 1))
        fail(where, "a point of \"cover\" must lie in the box: 0 to 1 across and down");
      points.push_back(q);
    }
    // Fanned triangles of a polygon that is not convex would overlap, and blend twice.
    const std::size_t n = points.size();
    // The direction of the first real corner, +1 or -1, which every later corner must share, so
    // either winding is accepted. Corners on a straight line give 0 and are passed over. With
    // (0,0), (1,0), (0.2,0.2), (0,1) the first cross product is 0.2 and the second -0.6, so the
    // polygon is refused.
    int turn = 0;
    for (std::size_t i = 0; i < n; ++i) {
      // The indices wrap around, so the corners at the last and the first point are tested too.
      const Point a = points[i], b = points[(i + 1) % n], c = points[(i + 2) % n];
      const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
      const int sign = (cross > 0) - (cross < 0);
      if (sign != 0 && turn != 0 && sign != turn) fail(where, "each polygon of \"cover\" must be convex");
      if (sign != 0) turn = sign;
    }
    // A polygon of n points gives n - 2 triangles, stored flat as three points each: a square 0,
    // 1, 2, 3 becomes 0, 1, 2 and 0, 2, 3.
    for (std::size_t i = 1; i + 1 < n; ++i) triangles.insert(triangles.end(), {points[0], points[i], points[i + 1]});
  }
  return triangles;
}

Primitive parseImage(const json& j, const std::string& where) {
  Primitive p;
  p.kind = PrimitiveKind::Image;
  needObject(j, where, "an image");
  const json* file = member(j, "file");
  if (!file || !file->IsString()) fail(where, "an image needs a \"file\"");
  p.image = stringOf(*file);
  // Two dots are refused anywhere in the name, even within a plain one such as "a..b.png", so the
  // path need not be split into its parts.
  if (p.image.find("..") != std::string::npos || (!p.image.empty() && p.image[0] == '/'))
    fail(where, "image file \"" + excerpt(p.image) + "\" must lie inside the art folder");
  p.box = parseBox(j, where);
  if (const json* cover = member(j, "cover")) p.cover = parseCover(*cover, where);
  return p;
}

Primitive parseText(const json& j, const std::string& where) {
  Primitive p;
  p.kind = PrimitiveKind::Text;
  needObject(j, where, "a text");
  p.box = parseBox(j, where);
  p.fontSize = num(j, "size", 24, where);
  if (const json* color = member(j, "color")) p.textColor = parseColor(*color, where);
  const std::string align = textField(j, "align", "left", where);
  if (align == "left") p.align = TextAlign::Left;
  else if (align == "center") p.align = TextAlign::Center;
  else if (align == "right") p.align = TextAlign::Right;
  else fail(where, "unknown text align \"" + excerpt(align) + "\"");
  p.bold = flag(j, "bold", false, where);
  p.text = textField(j, "text", "", where);
  return p;
}

// Each key starts from the transform of the key before it in the file, so the artwork need only
// name what changes. Without keys, or with an empty array, the result is one default key, because
// transformAt reads the first key unconditionally.
std::vector<Key> parseKeys(const json* j, const std::string& where) {
  std::vector<Key> keys;
  Transform last;
  if (!j || j->IsNull()) return {Key{}};
  if (!j->IsArray()) fail(where, "\"keys\" must be an array");
  keys.reserve(j->Size());
  for (const json& k : j->GetArray()) {
    needObject(k, where, "a key");
    Key key;
    key.frame = frameNumber(k, "frame", 1, where);
    Transform t = last;
    t.x = num(k, "x", t.x, where);
    t.y = num(k, "y", t.y, where);
    // The common scale comes first, so that scaleX or scaleY can override its own axis: "scale" 2
    // with "scaleX" 3 gives 3 across and 2 down.
    if (member(k, "scale")) t.scaleX = t.scaleY = num(k, "scale", 1, where);
    t.scaleX = num(k, "scaleX", t.scaleX, where);
    t.scaleY = num(k, "scaleY", t.scaleY, where);
    t.rotation = num(k, "rotation", t.rotation, where);
    t.alpha = num(k, "alpha", t.alpha, where);
    key.transform = t;
    // Unlike the transform, this is not carried over: a key that leaves it out tweens, even after
    // one that does not.
    key.tween = flag(k, "tween", true, where);
    keys.push_back(key);
    last = t;
  }
  if (keys.empty()) keys.push_back(Key{});
  // transformAt searches by frame and needs this order. Sorting comes after the values were
  // carried over, so inheritance follows the file and not the frames. The sort is stable, which
  // keeps keys on the same frame in file order.
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.frame < b.frame; });
  return keys;
}

}  // namespace

// Outside the keys the nearest one holds. Past these two returns the frame lies strictly between
// the first and the last key, so the search below finds a key that has another before it.
Transform Element::transformAt(int frame) const {
  if (keys.size() == 1 || frame <= keys.front().frame) return keys.front().transform;
  if (frame >= keys.back().frame) return keys.back().transform;
  auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                               [](int f, const Key& k) { return f < k.frame; });
  const Key& a = *(next - 1);
  const Key& b = *next;
  // A key that does not tween holds its transform until the next key's frame.
  if (!a.tween || a.frame == frame) return a.transform;
  // The divisor is at least 1, since a.frame <= frame < b.frame. With keys at frames 1 and 11 and
  // x going from 0 to 100, frame 4 gives t = 0.3 and x = 30.
  const double t = double(frame - a.frame) / double(b.frame - a.frame);
  auto mix = [t](double x, double y) { return x + (y - x) * t; };
  const Transform& p = a.transform;
  const Transform& q = b.transform;
  // Rotation is mixed as a plain number, not the short way round: halfway from 350 to 10 degrees
  // is 180.
  return {mix(p.x, q.x), mix(p.y, q.y), mix(p.scaleX, q.scaleX), mix(p.scaleY, q.scaleY),
          mix(p.rotation, q.rotation), mix(p.alpha, q.alpha)};
}

// Gives 0 for an unknown label, which no real label can have, as parse accepts only frames from 1
// up.
int Symbol::frameOfLabel(std::string_view label) const {
  auto it = labels.find(label);
  return it == labels.end() ? 0 : it->second;
}

namespace {

// Iterative, so that deep nesting cannot overflow the stack; strings checked as UTF-8. Numbers are
// read to within a few units of their last digit: full precision is slower, and its path in this
// release of the library is at fault on a zero with a large exponent.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

// Where a syntax error is, as an editor shows it.
std::string lineAndColumn(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  const std::string_view before = text.substr(0, offset);
  const std::size_t line = 1 + std::count(before.begin(), before.end(), '\n');
  const std::size_t lineStart = before.rfind('\n');
  const std::size_t column = 1 + offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1);
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

Manifest Manifest::parse(std::string_view text, std::string folder) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // Removed before parsing, so the offset of a syntax error counts from the text after the mark.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  rapidjson::Document root;
  // The size is passed along because a string_view need not end in a null.
  root.Parse<kParseFlags>(text.data(), text.size());
  if (root.HasParseError())  // bad syntax, and numbers too large for a double
    throw ManifestError(std::string("manifest is not valid JSON at ") + lineAndColumn(text, root.GetErrorOffset()) +
                        ": " + rapidjson::GetParseError_En(root.GetParseError()));
  Manifest m;
  m.folder_ = std::move(folder);
  needObject(root, "manifest", "the manifest");
  if (const json* s = member(root, "stage")) {
    needObject(*s, "stage", "\"stage\"");
    m.width_ = num(*s, "width", 720, "stage");
    m.height_ = num(*s, "height", 1280, "stage");
    if (const json* background = member(*s, "background")) m.background_ = parseColor(*background, "stage");
  }
  const json* symbols = member(root, "symbols");
  if (!symbols || !symbols->IsObject()) fail("manifest", "\"symbols\" must be an object");

  // Two passes: create every symbol, then resolve the elements that show other symbols.
  for (const auto& [key, j] : symbols->GetObject()) {
    auto sym = std::make_unique<Symbol>();
    sym->name = stringOf(key);
    const std::string where = "symbol \"" + excerpt(sym->name) + "\"";
    // Let through, a second definition would reach the same Symbol in the second pass, and the
    // elements of both would pile up in it.
    if (m.symbols_.contains(sym->name)) fail(where, "is defined twice");
    needObject(j, where, "a symbol");
    sym->frames = frameNumber(j, "frames", 1, where);
    if (sym->frames < 1) fail(where, "needs at least one frame");
    // One slot more than there are frames, so that the frame number itself is the index; slot 0
    // stays false.
    sym->stopFrames.assign(sym->frames + 1, false);
    if (const json* labels = member(j, "labels")) {
      needObject(*labels, where, "\"labels\"");
      for (const auto& [label, f] : labels->GetObject()) {
        // Anything but an int becomes 0, which the range check then refuses.
        const int frame = f.IsInt() ? f.GetInt() : 0;
        if (frame < 1 || frame > sym->frames)
          fail(where, "label \"" + excerpt(stringOf(label)) + "\" is out of range");
        sym->labels[stringOf(label)] = frame;
      }
    }
    if (const json* stops = member(j, "stops")) {
      if (!stops->IsArray()) fail(where, "\"stops\" must be an array");
      for (const json& f : stops->GetArray()) {
        const int frame = f.IsInt() ? f.GetInt() : 0;
        if (frame < 1 || frame > sym->frames) fail(where, "stop frame out of range");
        sym->stopFrames[frame] = true;
      }
    }
    sym->className = textField(j, "class", "", where);
    sym->takesInput = flag(j, "input", true, where);
    sym->onDemand = flag(j, "onDemand", false, where);
    // A copy for the map's key, because the Symbol keeps its own name for the messages of
    // refuseCycles.
    std::string name = sym->name;
    m.symbols_.emplace(std::move(name), std::move(sym));
  }
  for (const auto& [key, j] : symbols->GetObject()) {
    const std::string name = stringOf(key);
    // Each Symbol sits behind a unique_ptr, so the plain pointers that elements keep to it stay
    // valid when the Manifest is moved.
    Symbol& sym = *m.symbols_.find(name)->second;
    const json* elements = member(j, "elements");
    if (!elements) continue;
    if (!elements->IsArray()) fail("symbol \"" + excerpt(name) + "\"", "\"elements\" must be an array");
    sym.elements.reserve(elements->Size());
    int index = 0;
    for (const json& e : elements->GetArray()) {
      ++index;
      Element el;
      const std::string at = "symbol \"" + excerpt(name) + "\", element " + std::to_string(index);
      needObject(e, at, "an element");
      el.name = textField(e, "name", "", at);
      const std::string where = at + (el.name.empty() ? "" : " \"" + excerpt(el.name) + "\"");
      const json* symbol = member(e, "symbol");
      const json* shape = member(e, "shape");
      const json* image = member(e, "image");
      const json* textBox = member(e, "text");
      // Counts the members present, whatever their values, so a null one counts as well.
      if ((symbol != nullptr) + (shape != nullptr) + (image != nullptr) + (textBox != nullptr) != 1)
        fail(where, "needs exactly one of symbol, shape, image, text");
      if (symbol) {
        const std::string target = textField(e, "symbol", "", where);
        el.symbol = m.find(target);
        if (!el.symbol) fail(where, "unknown symbol \"" + excerpt(target) + "\"");
      } else if (shape) {
        el.primitive = parseShape(*shape, where);
      } else if (image) {
        el.primitive = parseImage(*image, where);
      } else {
        el.primitive = parseText(*textBox, where);
      }
      // An element without a span shows on all frames of its symbol; one with only "from" 5 in a
      // symbol of 20 frames shows on 5 to 20.
      el.from = frameNumber(e, "from", 1, where);
      el.to = frameNumber(e, "to", sym.frames, where);
      if (el.from < 1 || el.to > sym.frames || el.from > el.to)
        fail(where, "frame span " + std::to_string(el.from) + "-" + std::to_string(el.to) +
                        " is outside frames 1-" + std::to_string(sym.frames));
      // Key frames are not held to the span. With keys at 1 and 11 and "from" 6, the element
      // appears halfway through its movement.
      el.keys = parseKeys(member(e, "keys"), where);
      sym.elements.push_back(std::move(el));
    }
  }
  const std::string mainName = textField(root, "main", "main", "manifest");
  m.main_ = m.find(mainName);
  if (!m.main_) fail("manifest", "main symbol \"" + excerpt(mainName) + "\" does not exist");
  // Only now are all links between symbols in place to be followed.
  m.refuseCycles();
  return m;
}

// A symbol that shows itself, directly or through others, would be built without end.
void Manifest::refuseCycles() const {
  // Open marks a symbol on the path being walked, so meeting one again closes a cycle. Done marks
  // one whose contents were fully walked, so a symbol shown in many places is walked once. Unseen
  // comes first because a new map entry starts at zero.
  enum class Mark { Unseen, Open, Done };
  std::map<const Symbol*, Mark> marks;
  std::vector<const Symbol*> path;
  std::function<void(const Symbol&)> visit = [&](const Symbol& sym) {
    Mark& mark = marks[&sym];
    if (mark == Mark::Done) return;
    if (mark == Mark::Open) {
      std::string chain;
      // Starts at the earlier visit of this symbol and leaves out what led to it: if main shows a,
      // a shows b and b shows a, the walk from main reports "a > b > a".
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
  // Starts from every symbol, so a cycle that the main symbol never reaches is refused too.
  for (const auto& [name, sym] : symbols_) visit(*sym);
}

// The Manifest keeps ownership of the result; null means there is no such symbol, which parse
// turns into an error.
const Symbol* Manifest::find(std::string_view name) const {
  auto it = symbols_.find(name);
  return it == symbols_.end() ? nullptr : it->second.get();
}

}  // namespace stage
