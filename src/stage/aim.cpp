#include "stage/aim.h"

#include "stage/stage.h"

namespace stage {

namespace {

bool hidden(const Clip& clip) {
  for (const Clip* c = &clip; c; c = c->parent())
    if (!c->visible()) return true;
  return false;
}

bool within(const Clip* inner, const Clip& outer) {
  for (; inner; inner = inner->parent())
    if (inner == &outer) return true;
  return false;
}

// The dotted path of a clip from the main clip, as scripts name it.
std::string pathOf(const Clip& clip) {
  std::string path;
  for (const Clip* c = &clip; c && c->parent(); c = c->parent())
    path = c->name() + (path.empty() ? "" : "." + path);
  return path;
}

}  // namespace

Aim aimAt(const Stage& stage, std::string_view path) {
  Aim aim;
  const Clip* clip = stage.find(path);
  const std::string name = "\"" + std::string(path) + "\"";
  if (!clip) {
    aim.fault = "no element " + name + " on this screen";
    return aim;
  }
  const Rect b = stage.worldBounds(*clip);
  if (b.w <= 0 || b.h <= 0) {
    aim.fault = "element " + name + " shows nothing to hit";
    return aim;
  }
  aim.point = {b.x + b.w / 2, b.y + b.h / 2};
  if (hidden(*clip)) {
    aim.note = "element " + name + " is hidden: the input goes to what lies there";
    return aim;
  }
  const Clip* target = stage.hitTest(aim.point);
  if (!within(target, *clip)) {
    aim.note = "element " + name + " is covered at its centre";
    if (target && target->parent()) aim.note += " by \"" + pathOf(*target) + "\"";
    aim.note += ": the input goes there";
  }
  return aim;
}

}  // namespace stage
