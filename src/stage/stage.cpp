#include "stage/stage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace stage {

namespace {

bool primitiveContains(const Clip& leaf, const Matrix& parentWorld, Point p) {
  const Primitive& prim = *leaf.primitive();
  if (prim.kind == PrimitiveKind::None) return false;
  // Art scaled to nothing covers no point; it has no inverse to map the point back with.
  const Matrix world = parentWorld * Matrix::of(leaf.transform());
  if (world.a * world.d - world.b * world.c == 0) return false;
  const Point local = world.inverse().apply(p);
  const Rect& b = prim.box;
  if (prim.kind != PrimitiveKind::Ellipse) return b.contains(local);
  if (b.w <= 0 || b.h <= 0) return false;
  const double dx = (local.x - (b.x + b.w / 2)) / (b.w / 2);
  const double dy = (local.y - (b.y + b.h / 2)) / (b.h / 2);
  return dx * dx + dy * dy <= 1;
}

// Whether any visible art under `clip` covers the point, whatever the input settings.
bool artContains(const Clip& clip, const Matrix& parentWorld, Point p) {
  if (!clip.visible()) return false;
  if (clip.isPrimitive()) return primitiveContains(clip, parentWorld, p);
  const Matrix world = parentWorld * Matrix::of(clip.transform());
  for (const Clip* c : clip.children())
    if (artContains(*c, world, p)) return true;
  return false;
}

// The topmost element that takes input at the point. A clip's own shapes make the clip the target;
// a clip that does not take input lets the point through to what lies beneath.
Clip* hitIn(const Clip& clip, const Matrix& parentWorld, Point p) {
  if (!clip.visible()) return nullptr;
  const Matrix world = parentWorld * Matrix::of(clip.transform());
  const auto& kids = clip.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    const Clip& c = **it;
    if (!c.visible()) continue;
    if (c.isPrimitive() || !clip.mouseChildren()) {
      if (clip.mouseEnabled() && artContains(c, world, p)) return const_cast<Clip*>(&clip);
      continue;
    }
    if (Clip* target = hitIn(c, world, p)) return target;
  }
  return nullptr;
}

void growBounds(const Clip& clip, const Matrix& parentWorld, bool& any, Rect& out, bool evenHidden = false) {
  if (!clip.visible() && !evenHidden) return;
  const Matrix world = parentWorld * Matrix::of(clip.transform());
  if (clip.isPrimitive()) {
    const Rect& b = clip.primitive()->box;
    const Point corners[] = {
        {b.x, b.y}, {b.x + b.w, b.y}, {b.x, b.y + b.h}, {b.x + b.w, b.y + b.h}};
    for (Point c : corners) {
      const Point q = world.apply(c);
      if (!any) {
        out = {q.x, q.y, 0, 0};
        any = true;
        continue;
      }
      const double x2 = std::max(out.x + out.w, q.x), y2 = std::max(out.y + out.h, q.y);
      out.x = std::min(out.x, q.x);
      out.y = std::min(out.y, q.y);
      out.w = x2 - out.x;
      out.h = y2 - out.y;
    }
    return;
  }
  for (const Clip* c : clip.children()) growBounds(*c, world, any, out);
}

void bindOnce(std::vector<Handler>& list, Handler h) {
  if (std::find(list.begin(), list.end(), h) == list.end()) list.push_back(h);
}

bool contains(const std::vector<Handler>& list, const Handler& h) {
  return std::find(list.begin(), list.end(), h) != list.end();
}

}  // namespace

const char* eventName(EventType type) {
  switch (type) {
    case EventType::Press:
      return "Press";
    case EventType::Release:
      return "Release";
    case EventType::Click:
      return "Click";
    case EventType::Tick:
      return "Tick";
    case EventType::FocusLost:
      return "FocusLost";
    case EventType::FocusRegained:
      return "FocusRegained";
    case EventType::KeyDown:
      return "KeyDown";
    case EventType::KeyUp:
      return "KeyUp";
  }
  return "?";
}

Stage::Busy::Busy(Stage& s) : stage(s) {
  ++stage.busy_;
}

Stage::Busy::~Busy() {
  if (--stage.busy_ == 0) stage.graveyard_.clear();
}

Stage::Routine::Routine(Stage& s) : stage(s), busy(s) {
  ++stage.routineDepth_;
}

void Stage::Routine::returned() {
  if (stage.routineDepth_ == 1) stage.carryOutScreenRequest();
}

// A routine left by an exception drops its screen request rather than carry it out later.
Stage::Routine::~Routine() {
  if (--stage.routineDepth_ == 0) stage.pendingScreen_.clear();
}

Stage::Stage(const Manifest& manifest) : manifest_(manifest) {}
Stage::~Stage() = default;

void Stage::registerClass(std::string className, BehaviourFactory factory) {
  factories_[std::move(className)] = std::move(factory);
}

void Stage::start() {
  run([this] {
    std::vector<Clip*> created;
    root_ = create(&manifest_.main(), nullptr, 0, created);
    finishCreation(created);
  });
}

Clip* Stage::find(std::string_view path) const {
  return root_ ? root_->find(path) : nullptr;
}

std::unique_ptr<Clip> Stage::create(const Symbol* symbol, const Element* element, int depth,
                                    std::vector<Clip*>& created) {
  auto clip = std::make_unique<Clip>(*this, symbol, element, depth);
  created.push_back(clip.get());
  clip->syncChildren(1, created);
  return clip;
}

// New clips get their behaviour, then arrive at frame 1: the art's stop and the frame-1 scripts.
void Stage::finishCreation(const std::vector<Clip*>& created) {
  for (Clip* c : created) {
    if (!c->symbol_ || c->symbol_->className.empty()) continue;
    auto f = factories_.find(c->symbol_->className);
    if (f != factories_.end()) c->behaviour_ = f->second(*c);
  }
  for (Clip* c : created) {
    if (!c->alive_ || c->frame_ != 1) continue;
    if (c->symbol_ && c->symbol_->stopsAt(1)) c->playing_ = false;
    c->runFrameScripts();
  }
}

void Stage::bury(std::unique_ptr<Clip> clip) {
  graveyard_.push_back(std::move(clip));
}

void Stage::invoke(const Handler& h, Event& e) {
  run([&] { h(e); });
}

std::vector<Handler>& Stage::listeners(EventType type) {
  switch (type) {
    case EventType::Tick:
      return tickListeners_;
    case EventType::FocusLost:
      return focusLostListeners_;
    case EventType::FocusRegained:
      return focusRegainedListeners_;
    case EventType::KeyDown:
      return keyDownListeners_;
    case EventType::KeyUp:
      return keyUpListeners_;
    case EventType::Release:
      return releaseListeners_;
    case EventType::Press:
      return pressListeners_;
    case EventType::Click:
      break;
  }
  throw std::logic_error("a Click is always an element's: the display takes no Click listener");
}

void Stage::on(EventType type, Handler h) {
  run([&] { bindOnce(listeners(type), h); });
}

void Stage::off(EventType type, Handler h) {
  run([&] {
    auto& list = listeners(type);
    list.erase(std::remove(list.begin(), list.end(), h), list.end());
  });
}

void Stage::forget(const std::vector<const void*>& owners) {
  const auto owned = [&](const Handler& h) {
    return std::find(owners.begin(), owners.end(), h.self) != owners.end();
  };
  for (auto* list : {&tickListeners_, &pressListeners_, &releaseListeners_, &focusLostListeners_,
                     &focusRegainedListeners_, &keyDownListeners_, &keyUpListeners_})
    list->erase(std::remove_if(list->begin(), list->end(), owned), list->end());
  if (root_) root_->forget(owners);
}

void Stage::artFault(const std::string& message) {
  if (!artFaultReporter_) throw ArtError(message);
  artFaultReporter_(message);
}

void Stage::requestScreen(std::string_view label) {
  run([&] {
    if (root_ && root_->symbol()->frameOfLabel(label) == 0)
      artFault("the main clip has no screen \"" + std::string(label) + "\"");
    pendingScreen_ = label;
  });
}

// Runs when the outermost routine has returned. An entry routine's own request is carried out in
// turn, before anything is drawn.
void Stage::carryOutScreenRequest() {
  if (changingScreen_ || pendingScreen_.empty() || !root_) return;
  changingScreen_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{changingScreen_};
  std::string from = screenLabel_;
  for (int entries = 0; !pendingScreen_.empty();) {
    const std::string label = std::move(pendingScreen_);
    pendingScreen_.clear();
    const int frame = root_->symbol()->frameOfLabel(label);
    if (frame == 0 || frame == root_->currentFrame()) continue;
    if (++entries > kMaxScreenChain) {
      pendingScreen_.clear();
      throw std::logic_error(
          "screens keep requesting each other: " + std::to_string(kMaxScreenChain) +
          " entries in a row, the last from \"" + from + "\" to \"" + label + "\"");
    }
    from = screenLabel_;
    run([&] {
      root_->gotoAndStop(frame);
      screenLabel_ = label;
      if (screenEntry_) screenEntry_(label);
    });
  }
}

void Stage::collectPlaying(Clip& clip) {
  if (clip.playing_ && clip.symbol_) playing_.push_back(&clip);
  for (Clip* c : clip.children_)
    if (c->symbol_) collectPlaying(*c);
}

// Tick handlers first, then every clip that was playing when the tick began advances one frame,
// parents before children, unless it was created or jumped earlier in this tick, or is stopped
// when its turn comes: a stop made during the tick holds the clip on the frame it shows.
void Stage::tick() {
  Busy busy(*this);
  ++tickCount_;
  playing_.clear();
  if (root_) collectPlaying(*root_);
  Event e;
  e.type = EventType::Tick;
  runListeners(EventType::Tick, e);
  for (Clip* c : playing_) {
    if (!c->alive_ || !c->playing_ || c->movedAtTick_ == tickCount_) continue;
    c->advance();
  }
}

// A handler unbound (or whose owner was discarded) by an earlier handler of the same event does
// not run.
bool Stage::stillBound(const Binding& b) {
  if (!b.clip) return contains(listeners(b.type), b.handler);
  const std::vector<Handler>* list = b.clip->alive() ? b.clip->handlersFor(b.type) : nullptr;
  return list && contains(*list, b.handler);
}

void Stage::runBindings(std::vector<Binding>& bindings, Event& e) {
  for (const Binding& b : bindings) {
    if (!stillBound(b)) continue;
    e.type = b.type;
    e.current = b.clip;
    invoke(b.handler, e);
  }
}

void Stage::runListeners(EventType type, Event& e) {
  std::vector<Binding> snapshot;
  for (const Handler& h : listeners(type)) snapshot.push_back({nullptr, h, type});
  runBindings(snapshot, e);
}

void Stage::press(Point p) {
  Busy busy(*this);
  Event e;
  e.type = EventType::Press;
  e.stagePoint = p;
  e.target = hitTest(p);
  pressChain_.clear();
  std::vector<Binding> bindings;
  for (Clip* c = e.target; c; c = c->parent_) {
    pressChain_.push_back(c->id_);
    for (const Handler& h : c->press_) bindings.push_back({c, h, EventType::Press});
  }
  for (const Handler& h : pressListeners_) bindings.push_back({nullptr, h, EventType::Press});
  runBindings(bindings, e);
}

// Release handlers under the finger bubble up; then the click handlers of the elements that hold
// both the press target and the release target, nearest first.
void Stage::release(Point p) {
  Busy busy(*this);
  Event e;
  e.type = EventType::Release;
  e.stagePoint = p;
  e.target = hitTest(p);
  std::vector<Binding> releases, clicks;
  for (Clip* c = e.target; c; c = c->parent_) {
    for (const Handler& h : c->release_) releases.push_back({c, h, EventType::Release});
    if (std::find(pressChain_.begin(), pressChain_.end(), c->id_) != pressChain_.end())
      for (const Handler& h : c->click_) clicks.push_back({c, h, EventType::Click});
  }
  pressChain_.clear();
  for (const Handler& h : releaseListeners_) releases.push_back({nullptr, h, EventType::Release});
  runBindings(releases, e);
  runBindings(clicks, e);
}

void Stage::focusLost() {
  Busy busy(*this);
  Event e;
  e.type = EventType::FocusLost;
  runListeners(e.type, e);
}

void Stage::focusRegained() {
  Busy busy(*this);
  Event e;
  e.type = EventType::FocusRegained;
  runListeners(e.type, e);
}

bool Stage::key(KeyCode code, bool down) {
  Busy busy(*this);
  Event e;
  e.type = down ? EventType::KeyDown : EventType::KeyUp;
  e.key = code;
  runListeners(e.type, e);
  return e.defaultPrevented;
}

void Stage::raiseToTop(Clip& clip) {
  Clip* parent = clip.parent_;
  if (!parent) return;
  run([&] {
    clip.depth_ = raiseDepth();
    touch(clip);
    auto& kids = parent->children_;
    kids.erase(std::find(kids.begin(), kids.end(), &clip));
    kids.push_back(&clip);
  });
}

void Stage::touch(Clip& clip) {
  ++displayVersion_;
  for (Clip* c = &clip; c; c = c->parent_) c->subtreeVersion_ = displayVersion_;
}

Clip* Stage::hitTest(Point p) const {
  return root_ ? hitIn(*root_, Matrix{}, p) : nullptr;
}

Matrix Stage::worldMatrix(const Clip& clip) const {
  Matrix m = Matrix::of(clip.transform());
  for (const Clip* c = clip.parent(); c; c = c->parent()) m = Matrix::of(c->transform()) * m;
  return m;
}

// A hidden clip is measured where its art would show, not as an empty box at the stage's corner.
Rect Stage::worldBounds(const Clip& clip) const {
  bool any = false;
  Rect out;
  const Matrix parent = clip.parent() ? worldMatrix(*clip.parent()) : Matrix{};
  growBounds(clip, parent, any, out, true);
  return out;
}

}  // namespace stage
