/*
 * Walks the display list from the root and returns the bounds and dotted path of each element that
 * can be pressed. Parents come before their children.
 */
#include "live_controls.h"

namespace monkey {

namespace {

bool hasHandlers(const stage::Clip& c) {
  using stage::EventType;
  return !c.handlers(EventType::Press).empty() || !c.handlers(EventType::Release).empty() ||
         !c.handlers(EventType::Click).empty();
}

void collect(const stage::Stage& stage, const stage::Clip& clip, bool reachable,
             const std::string& path, std::vector<Control>& out) {
  // A hidden clip takes its whole subtree with it.
  if (!clip.visible()) return;
  if (reachable && clip.mouseEnabled() && hasHandlers(clip)) {
    const stage::Rect b = stage.worldBounds(clip);
    if (b.w > 0 && b.h > 0) out.push_back({b, path});
  }
  // mouseEnabled shuts out the clip alone, while mouseChildren shuts out everything below it, at
  // any depth.
  const bool childrenReachable = reachable && clip.mouseChildren();
  for (const stage::Clip* child : clip.children()) {
    const std::string name = child->name().empty() ? "?" : child->name();
    collect(stage, *child, childrenReachable, path.empty() ? name : path + "." + name, out);
  }
}

}  // namespace

std::vector<Control> liveControls(const stage::Stage& stage) {
  std::vector<Control> out;
  collect(stage, stage.root(), true, "", out);
  return out;
}

}  // namespace monkey
