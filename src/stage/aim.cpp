#include "stage/aim.h"

#include <vector>

#include "stage/excerpt.h"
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

void addNote(Aim& aim, const std::string& note) { aim.note += (aim.note.empty() ? "" : "; ") + note; }

// Every element under `clip` whose path ends with `tail`, whole names only.
void collectByTail(const Clip& clip, std::string_view tail, std::vector<const Clip*>& out) {
  for (const Clip* c : clip.children()) {
    if (!c->name().empty()) {
      const std::string path = pathOf(*c);
      if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0 &&
          (path.size() == tail.size() || path[path.size() - tail.size() - 1] == '.'))
        out.push_back(c);
    }
    collectByTail(*c, tail, out);
  }
}

}  // namespace

Aim aimAt(const Stage& stage, std::string_view path) {
  Aim aim;
  const Clip* clip = stage.find(path);
  const std::string name = quotedExcerpt(path);
  // A name left short of its full path ("starbt4" for "eggbottom.starbt4") is taken when only one
  // element of the screen answers to it.
  std::vector<const Clip*> matches;
  if (!clip && !path.empty() && stage.find("")) collectByTail(stage.root(), path, matches);
  if (!clip && matches.size() == 1) {
    clip = matches.front();
    aim.note = "element " + name + " taken as \"" + pathOf(*clip) + "\"";
  }
  if (!clip) {
    aim.fault = "no element " + name + " on this screen";
    if (matches.size() > 1) {
      aim.fault += "; name one of";
      for (const Clip* m : matches) aim.fault += (m == matches.front() ? " \"" : ", \"") + pathOf(*m) + "\"";
    }
    return aim;
  }
  const Rect b = stage.worldBounds(*clip);
  if (b.w <= 0 || b.h <= 0) {
    aim.fault = "element " + name + " shows nothing to hit";
    return aim;
  }
  aim.point = {b.x + b.w / 2, b.y + b.h / 2};
  if (hidden(*clip)) {
    addNote(aim, "element " + name + " is hidden: the input goes to what lies there");
    return aim;
  }
  const Clip* target = stage.hitTest(aim.point);
  if (!within(target, *clip)) {
    std::string covered = "element " + name + " is covered at its centre";
    if (target && target->parent()) covered += " by \"" + pathOf(*target) + "\"";
    addNote(aim, covered + ": the input goes there");
  }
  return aim;
}

}  // namespace stage
