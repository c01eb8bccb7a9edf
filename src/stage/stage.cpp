#include "stage/stage.h"

#include <algorithm>
#include <cmath>

namespace stage {

namespace {

bool primitiveContains(const Clip& leaf, const Matrix& parentWorld, Point p) {
  const Primitive& prim = *leaf.primitive();
  if (prim.kind == PrimitiveKind::None) return false;
  const Point local = (parentWorld * Matrix::of(leaf.transform())).inverse().apply(p);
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
    const Point corners[] = {{b.x, b.y}, {b.x + b.w, b.y}, {b.x, b.y + b.h}, {b.x + b.w, b.y + b.h}};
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

}  // namespace

Stage::Busy::Busy(Stage& s) : stage(s) { ++stage.busy_; }

Stage::Busy::~Busy() {
  if (--stage.busy_ == 0) stage.graveyard_.clear();
}

Stage::Routine::Routine(Stage& s) : stage(s), busy(s) { ++stage.routineDepth_; }

Stage::Routine::~Routine() {
  if (--stage.routineDepth_ == 0) stage.carryOutScreenRequest();
}

Stage::Stage(const Manifest& manifest) : manifest_(manifest) {}
Stage::~Stage() = default;

void Stage::registerClass(std::string className, BehaviourFactory factory) {
  factories_[std::move(className)] = std::move(factory);
}

void Stage::start() {
  Routine guard(*this);
  std::vector<Clip*> created;
  root_ = create(&manifest_.main(), nullptr, 0, created);
  finishCreation(created);
}

Clip* Stage::find(std::string_view path) const { return root_ ? root_->find(path) : nullptr; }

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

void Stage::bury(std::unique_ptr<Clip> clip) { graveyard_.push_back(std::move(clip)); }

void Stage::invoke(const Handler& h, Event& e) {
  Routine guard(*this);
  h(e);
}

std::vector<Handler>& Stage::listeners(EventType type) {
  switch (type) {
    case EventType::Tick: return tickListeners_;
    case EventType::FocusLost: return focusLostListeners_;
    case EventType::FocusRegained: return focusRegainedListeners_;
    case EventType::KeyDown: return keyDownListeners_;
    case EventType::KeyUp: return keyUpListeners_;
    case EventType::Release: return releaseListeners_;
    case EventType::Press:
    case EventType::Click: break;
  }
  return pressListeners_;
}

void Stage::on(EventType type, Handler h) { bindOnce(listeners(type), h); }

void Stage::off(EventType type, Handler h) {
  auto& list = listeners(type);
  list.erase(std::remove(list.begin(), list.end(), h), list.end());
}

void Stage::requestScreen(std::string_view label) { pendingScreen_ = label; }

// Runs when the outermost routine has returned. An entry routine's own request is carried out in
// turn, before anything is drawn.
void Stage::carryOutScreenRequest() {
  if (changingScreen_) return;
  changingScreen_ = true;
  while (!pendingScreen_.empty() && root_) {
    const std::string label = std::move(pendingScreen_);
    pendingScreen_.clear();
    const int frame = root_->symbol()->frameOfLabel(label);
    if (frame == 0 || frame == root_->currentFrame()) continue;
    {
      Routine guard(*this);
      root_->gotoAndStop(frame);
      screenLabel_ = label;
      if (screenEntry_) screenEntry_(label);
    }
  }
  changingScreen_ = false;
}

void Stage::collectPlaying(Clip& clip) {
  if (clip.playing_ && clip.symbol_) playing_.push_back(&clip);
  for (Clip* c : clip.children_)
    if (c->symbol_) collectPlaying(*c);
}

// Tick handlers first, then every clip that was playing when the tick began advances one frame,
// parents before children, unless it was created or jumped earlier in this tick.
void Stage::tick() {
  Busy busy(*this);
  ++tickCount_;
  playing_.clear();
  if (root_) collectPlaying(*root_);
  handlerScratch_ = tickListeners_;
  Event e;
  e.type = EventType::Tick;
  for (const Handler& h : handlerScratch_) invoke(h, e);
  for (Clip* c : playing_) {
    if (!c->alive_ || !c->playing_ || c->movedAtTick_ == tickCount_) continue;
    Routine guard(*this);
    c->advance();
  }
}

void Stage::runBindings(std::vector<Binding>& bindings, Event& e) {
  for (const Binding& b : bindings) {
    if (b.clip && !b.clip->alive()) continue;
    e.current = b.clip;
    invoke(b.handler, e);
  }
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
    for (const Handler& h : c->press_) bindings.push_back({c, h});
  }
  for (const Handler& h : pressListeners_) bindings.push_back({nullptr, h});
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
    for (const Handler& h : c->release_) releases.push_back({c, h});
    if (std::find(pressChain_.begin(), pressChain_.end(), c->id_) != pressChain_.end())
      for (const Handler& h : c->click_) clicks.push_back({c, h});
  }
  pressChain_.clear();
  for (const Handler& h : releaseListeners_) releases.push_back({nullptr, h});
  runBindings(releases, e);
  e.type = EventType::Click;
  runBindings(clicks, e);
}

void Stage::focusLost() {
  Event e;
  e.type = EventType::FocusLost;
  std::vector<Handler> snapshot = focusLostListeners_;
  for (const Handler& h : snapshot) invoke(h, e);
}

void Stage::focusRegained() {
  Event e;
  e.type = EventType::FocusRegained;
  std::vector<Handler> snapshot = focusRegainedListeners_;
  for (const Handler& h : snapshot) invoke(h, e);
}

bool Stage::key(KeyCode code, bool down) {
  Event e;
  e.type = down ? EventType::KeyDown : EventType::KeyUp;
  e.key = code;
  std::vector<Handler> snapshot = down ? keyDownListeners_ : keyUpListeners_;
  for (const Handler& h : snapshot) invoke(h, e);
  return e.defaultPrevented;
}

void Stage::raiseToTop(Clip& clip) {
  Clip* parent = clip.parent_;
  if (!parent) return;
  clip.depth_ = raiseDepth();
  touch(clip);
  auto& kids = parent->children_;
  kids.erase(std::find(kids.begin(), kids.end(), &clip));
  kids.push_back(&clip);
}

void Stage::touch(Clip& clip) {
  ++displayVersion_;
  for (Clip* c = &clip; c; c = c->parent_) c->subtreeVersion_ = displayVersion_;
}

Clip* Stage::hitTest(Point p) const { return root_ ? hitIn(*root_, Matrix{}, p) : nullptr; }

Matrix Stage::worldMatrix(const Clip& clip) const {
  Matrix m = Matrix::of(clip.transform());
  for (const Clip* c = clip.parent(); c; c = c->parent()) m = Matrix::of(c->transform()) * m;
  return m;
}

// A hidden clip is measured where it would show, so that input aimed at it lands on whatever lies
// there rather than at the stage's corner.
Rect Stage::worldBounds(const Clip& clip) const {
  bool any = false;
  Rect out;
  const Matrix parent = clip.parent() ? worldMatrix(*clip.parent()) : Matrix{};
  growBounds(clip, parent, any, out, true);
  return out;
}

}  // namespace stage
