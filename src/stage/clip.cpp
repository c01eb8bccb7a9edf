/*
 * A clip is a node of the display tree whose current frame decides which children exist. Jumps and
 * the timeline's own advance meet in arriveAt, which brings the children in line with the frame,
 * lets the stage finish the new ones, applies the timeline's stops and then runs the frame
 * scripts. Scripts may move or discard the very clip that runs them, so alive_ and frame_ are
 * checked again after such calls. A discarded clip loses its bindings and passes to the stage
 * instead of being destroyed on the spot.
 */
#include "stage/clip.h"

#include <algorithm>
#include <stdexcept>

#include "stage/stage.h"

namespace stage {

namespace {

// name() returns a reference, so a clip without an element needs an empty string that outlives the
// call.
const std::string kNoName;

bool sameTransform(const Transform& a, const Transform& b) {
  return a.x == b.x && a.y == b.y && a.scaleX == b.scaleX && a.scaleY == b.scaleY &&
         a.rotation == b.rotation && a.alpha == b.alpha;
}

// Binding the same handler again changes nothing, so a script that runs on every arrival can bind
// without piling up calls.
void bindOnce(std::vector<Handler>& list, Handler h) {
  if (std::find(list.begin(), list.end(), h) == list.end()) list.push_back(h);
}

void unbind(std::vector<Handler>& list, Handler h) {
  list.erase(std::remove(list.begin(), list.end(), h), list.end());
}

}  // namespace

// A clip with a symbol has a timeline and one child slot per element of it; an element without a
// symbol is a primitive and supplies the initial text. A symbol that takes no input starts with
// both mouse flags off.
Clip::Clip(Stage& stage, const Symbol* symbol, const Element* element, int depth)
    : stage_(stage),
      symbol_(symbol),
      element_(element),
      id_(stage.nextId()),
      depth_(depth),
      subtreeVersion_(stage.displayVersion()) {
  if (element_ && !symbol_) text_ = element_->primitive.text;
  if (symbol_) byElement_.assign(symbol_->elements.size(), nullptr);
  if (symbol_ && !symbol_->takesInput) mouseEnabled_ = mouseChildren_ = false;
}

Clip::~Clip() = default;

const std::string& Clip::name() const {
  return element_ ? element_->name : kNoName;
}

const Primitive* Clip::primitive() const {
  return (element_ && !symbol_) ? &element_->primitive : nullptr;
}

int Clip::totalFrames() const {
  return symbol_ ? symbol_->frames : 1;
}

// An unnamed element cannot be called by name: an empty name finds nothing.
Clip* Clip::child(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (Clip* c : children_)
    if (c->name() == name) return c;
  return nullptr;
}

// The empty path is the clip itself; a path with an empty part ("a..b", "a.", ".") names nothing.
Clip* Clip::find(std::string_view path) const {
  if (path.empty()) return const_cast<Clip*>(this);
  const Clip* at = this;
  for (;;) {
    // For "eggbottom.starbt4" the dot is at 9: the first pass finds "eggbottom" and drops ten
    // characters, and the second finds "starbt4", sees no dot and returns it.
    const auto dot = path.find('.');
    const std::string_view name = path.substr(0, dot);
    if (name.empty()) return nullptr;
    at = at->child(name);
    if (!at || dot == std::string_view::npos) return const_cast<Clip*>(at);
    path.remove_prefix(dot + 1);
  }
}

std::string Clip::path() const {
  if (!parent_) return "the main clip";
  std::string out = name().empty() ? "(unnamed)" : name();
  for (const Clip* c = parent_; c && c->parent_; c = c->parent_)
    out = (c->name().empty() ? "(unnamed)" : c->name()) + "." + out;
  return out;
}

void Clip::gotoAndStop(int frame) { jump(frame, false); }
void Clip::gotoAndPlay(int frame) { jump(frame, true); }
void Clip::gotoAndStop(std::string_view label) { jumpToLabel(label, false); }
void Clip::gotoAndPlay(std::string_view label) { jumpToLabel(label, true); }

void Clip::jumpToLabel(std::string_view label, bool play) {
  const int frame = symbol_ ? symbol_->frameOfLabel(label) : 0;
  if (frame > 0) return jump(frame, play);
  // The play state changes even when the label is unknown and the frame stays, provided the fault
  // call returns.
  stage_.artFault(path() + ": no label \"" + std::string(label) + "\"");
  stage_.run([&] { playing_ = play; });
}

void Clip::play() {
  stage_.run([this] { playing_ = true; });
}

void Clip::stop() {
  stage_.run([this] { playing_ = false; });
}

// The play state always changes; only a real change of frame touches children and runs scripts.
void Clip::jump(int frame, bool play) {
  stage_.run([&] {
    if (frame < 1 || frame > totalFrames())
      stage_.artFault(path() + ": frame " + std::to_string(frame) + " of " + std::to_string(totalFrames()));
    // Set before the arrival, so a timeline stop or a script on the target frame has the last
    // word: gotoAndPlay to a frame that stops ends up stopped. An out-of-range frame is clamped
    // after the fault: 40 of 30 becomes 30.
    playing_ = play;
    frame = std::clamp(frame, 1, totalFrames());
    if (frame == frame_) return;
    // Marks a move made by a jump; advance leaves this value alone.
    movedAtTick_ = stage_.tickCount();
    arriveAt(frame);
  });
}

void Clip::advance() {
  if (totalFrames() == 1) return;
  // Wraps after the last frame: with 30 frames, 12 leads to 13 and 30 to 1. A one-frame clip
  // returned above, so its script does not run again on each advance.
  stage_.run([this] { arriveAt(frame_ % totalFrames() + 1); });
}

// The order matters. Children are in place and finished before the scripts run, which is how
// ClosablePanel::opened can find its close button on the frame that brings it.
void Clip::arriveAt(int frame) {
  frame_ = frame;
  stage_.touch(*this);
  std::vector<Clip*> created;
  syncChildren(frame, created);
  stage_.finishCreation(created);
  // Finishing the new children may have moved or discarded this clip; a move has then done its own
  // arrival, and the scripts of the old frame must not follow.
  if (!alive_ || frame_ != frame) return;
  if (symbol_ && symbol_->stopsAt(frame)) playing_ = false;
  runFrameScripts();
}

// Children spanning both frames are kept and take the timeline's transform, but for the position of
// one the game has placed; the others go or come.
void Clip::syncChildren(int newFrame, std::vector<Clip*>& created) {
  if (!symbol_) return;
  for (std::size_t i = 0; i < symbol_->elements.size(); ++i) {
    const Element& el = symbol_->elements[i];
    // The index of an element is both its slot here and the depth given to its child.
    Clip* existing = byElement_[i];
    const bool wanted = el.spans(newFrame);
    if (existing && !wanted) {
      discardChild(existing);
    } else if (existing) {
      Transform t = el.transformAt(newFrame);
      // Only x and y are kept for a placed child; scale, rotation and alpha still follow the
      // timeline.
      if (existing->placed_) {
        t.x = existing->transform_.x;
        t.y = existing->transform_.y;
      }
      if (sameTransform(t, existing->transform_)) continue;
      existing->transform_ = t;
      existing->subtreeVersion_ = stage_.displayVersion();  // the frame change touched this one
    } else if (wanted) {
      std::unique_ptr<Clip> child = stage_.create(el.symbol, &el, int(i), created);
      child->transform_ = el.transformAt(newFrame);
      byElement_[i] = child.get();
      insertChild(std::move(child));
    }
  }
}

void Clip::runFrameScripts() {
  if (frameScripts_.empty()) return;
  const int frame = frame_;
  // Works on a copy, since a script may add or remove frame scripts while the loop runs.
  std::vector<Handler> due;
  for (const FrameScript& s : frameScripts_)
    if (s.frame == frame) due.push_back(s.handler);
  Event e;
  e.current = this;
  for (const Handler& h : due) {
    if (!alive_ || frame_ != frame) break;  // a script moved or discarded the clip
    // An earlier script may have unbound this one, for instance by discarding the clip whose
    // behaviour owns it, so the live list is asked again before each call.
    const bool bound =
        std::any_of(frameScripts_.begin(), frameScripts_.end(),
                    [&](const FrameScript& s) { return s.frame == frame && s.handler == h; });
    if (bound) stage_.invoke(h, e);
  }
}

void Clip::addFrameScript(int frame, Handler handler) {
  if (frame < 1 || frame > totalFrames())
    stage_.artFault(path() + ": a script for frame " + std::to_string(frame) + " of " +
                    std::to_string(totalFrames()));
  stage_.run([&] {
    for (const FrameScript& s : frameScripts_)
      if (s.frame == frame && s.handler == handler) return;
    frameScripts_.push_back({frame, handler});
  });
}

void Clip::setPosition(double x, double y) {
  // Set before the comparison: placing a clip exactly where it already stands still pins it
  // against later timeline moves.
  placed_ = true;
  if (transform_.x == x && transform_.y == y) return;
  stage_.run([&] {
    transform_.x = x;
    transform_.y = y;
    stage_.touch(*this);
  });
}

void Clip::setVisible(bool v) {
  if (visible_ == v) return;
  stage_.run([&] {
    visible_ = v;
    stage_.touch(*this);
  });
}

void Clip::setText(std::string text) {
  if (text_ == text) return;
  stage_.run([&] {
    text_ = std::move(text);
    stage_.touch(*this);
  });
}

void Clip::setMouseEnabled(bool v) {
  // Unlike position, visibility and text, the mouse flags change without touching the stage.
  stage_.run([&] { mouseEnabled_ = v; });
}

void Clip::setMouseChildren(bool v) {
  stage_.run([&] { mouseChildren_ = v; });
}

// Null marks an event that clips do not carry. on() turns it into an exception, off() ignores it
// and handlers() answers with an empty list.
std::vector<Handler>* Clip::handlersFor(EventType type) {
  switch (type) {
    case EventType::Press:
      return &press_;
    case EventType::Release:
      return &release_;
    case EventType::Click:
      return &click_;
    default:
      return nullptr;
  }
}

const std::vector<Handler>& Clip::handlers(EventType type) const {
  static const std::vector<Handler> none;
  const auto* list = const_cast<Clip*>(this)->handlersFor(type);
  return list ? *list : none;
}

void Clip::on(EventType type, Handler h) {
  auto* list = handlersFor(type);
  if (!list)
    throw std::logic_error("clip \"" + name() + "\": " + eventName(type) +
                           " is the display's event, not a clip's: bind it on the stage");
  stage_.run([&] { bindOnce(*list, h); });
}

void Clip::off(EventType type, Handler h) {
  if (auto* list = handlersFor(type)) stage_.run([&] { unbind(*list, h); });
}

void Clip::insertChild(std::unique_ptr<Clip> child) {
  child->parent_ = this;
  // Keeps the children sorted by depth, a new one going after others of equal depth: with 0, 2 and
  // 5 present, a 3 lands before the 5.
  auto at = std::upper_bound(children_.begin(), children_.end(), child->depth_,
                             [](int depth, const Clip* c) { return depth < c->depth_; });
  children_.insert(at, child.get());
  owned_.push_back(std::move(child));
}

void Clip::discardChild(Clip* child) {
  children_.erase(std::find(children_.begin(), children_.end(), child));
  for (auto& slot : byElement_)
    if (slot == child) slot = nullptr;
  auto owned = std::find_if(owned_.begin(), owned_.end(),
                            [child](const std::unique_ptr<Clip>& p) { return p.get() == child; });
  std::vector<const void*> owners;
  // The whole subtree is marked dead and its bindings are dropped before ownership moves to the
  // stage. The object must not be destroyed here, because a call of its own may still be on the
  // stack and will read alive_ when it resumes. The erase below then removes an emptied pointer.
  child->markDead(owners);
  stage_.forget(owners);
  stage_.bury(std::move(*owned));
  owned_.erase(owned);
}

// Collects the objects whose bindings die with the discarded clips: the clips and their behaviours.
void Clip::markDead(std::vector<const void*>& owners) {
  alive_ = false;
  owners.push_back(this);
  if (behaviour_) owners.push_back(behaviour_.get());
  for (Clip* c : children_) c->markDead(owners);
}

// Removes handlers whose target object is among the owners, here and in all descendants, so a
// surviving clip keeps no call into a discarded clip or behaviour.
void Clip::forget(const std::vector<const void*>& owners) {
  const auto owned = [&](const Handler& h) {
    return std::find(owners.begin(), owners.end(), h.self) != owners.end();
  };
  for (auto* list : {&press_, &release_, &click_})
    list->erase(std::remove_if(list->begin(), list->end(), owned), list->end());
  std::erase_if(frameScripts_, [&](const FrameScript& s) { return owned(s.handler); });
  for (Clip* c : children_) c->forget(owners);
}

}  // namespace stage
