#pragma once
// A live instance of a symbol (or of a primitive) on the display list.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stage/handler.h"
#include "stage/manifest.h"

namespace stage {

class Stage;

// Behaviour the game attaches to clips of a named class (the egg, the reveal, panels...). Owned by
// the clip, destroyed with it.
class ClipBehaviour {
 public:
  virtual ~ClipBehaviour() = default;
};

class Clip {
 public:
  Clip(Stage& stage, const Symbol* symbol, const Element* element, int depth);
  ~Clip();
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  // Identity and structure.
  std::uint64_t id() const { return id_; }
  const std::string& name() const;
  const Symbol* symbol() const { return symbol_; }
  const Element* element() const { return element_; }
  const Primitive* primitive() const;  // null for symbol instances
  bool isPrimitive() const { return symbol_ == nullptr; }
  bool alive() const { return alive_; }
  Clip* parent() const { return parent_; }
  const std::vector<Clip*>& children() const { return children_; }  // display order, bottom first
  Clip* child(std::string_view name) const;
  Clip* find(std::string_view dottedPath) const;  // "bottombar.optionsbt"
  std::string path() const;                        // from the main clip, for messages
  Stage& stage() const { return stage_; }

  // Timeline.
  int currentFrame() const { return frame_; }
  int totalFrames() const;
  bool isPlaying() const { return playing_; }
  // A frame out of range or an unknown label is a fault of the art contract (Stage::artFault).
  void gotoAndStop(int frame);
  void gotoAndStop(std::string_view label);
  void gotoAndPlay(int frame);
  void gotoAndPlay(std::string_view label);
  void play();
  void stop();
  void addFrameScript(int frame, Handler handler);  // runs on each arrival at `frame`

  // Display.
  bool visible() const { return visible_; }
  // The display version of the last visible change of this clip or of anything under it.
  std::uint64_t subtreeVersion() const { return subtreeVersion_; }
  void setVisible(bool v);
  const Transform& transform() const { return transform_; }
  // A clip the game has placed stays where it was put: its parent's frame changes no longer move it.
  void setPosition(double x, double y);
  const std::string& text() const { return text_; }
  void setText(std::string text);

  // Input.
  bool mouseEnabled() const { return mouseEnabled_; }
  bool mouseChildren() const { return mouseChildren_; }
  void setMouseEnabled(bool v);
  void setMouseChildren(bool v);
  // Press, release or click; binding twice changes nothing. Any other event is the display's, and
  // binding it on a clip throws std::logic_error.
  void on(EventType type, Handler h);
  void off(EventType type, Handler h);
  const std::vector<Handler>& handlers(EventType type) const;  // empty for events no element takes

  ClipBehaviour* behaviour() const { return behaviour_.get(); }

  // Advances one frame; after the last frame comes frame 1. Used by the stage's tick.
  void advance();

 private:
  friend class Stage;
  struct FrameScript {
    int frame;
    Handler handler;
  };

  void jump(int frame, bool play);
  void jumpToLabel(std::string_view label, bool play);
  std::vector<Handler>* handlersFor(EventType type);  // null for events no element takes
  void arriveAt(int frame);  // frame change: keep, discard, create children; run scripts
  void syncChildren(int newFrame, std::vector<Clip*>& created);
  void runFrameScripts();
  void insertChild(std::unique_ptr<Clip> child);
  void discardChild(Clip* child);
  void markDead(std::vector<const void*>& owners);
  void forget(const std::vector<const void*>& owners);  // in this clip and everything under it

  Stage& stage_;
  const Symbol* symbol_;
  const Element* element_;
  std::uint64_t id_;
  int depth_;  // position in the parent's display order; raised clips get a depth above all others
  Clip* parent_ = nullptr;
  std::vector<Clip*> children_;  // owned through owned_
  std::vector<std::unique_ptr<Clip>> owned_;
  std::vector<Clip*> byElement_;  // live child per element index of the symbol
  int frame_ = 1;
  bool playing_ = true;
  bool visible_ = true;
  bool alive_ = true;
  bool mouseEnabled_ = true;
  bool mouseChildren_ = true;
  bool placed_ = false;  // positioned by the game, so the timeline keeps off its x and y
  Transform transform_;
  std::string text_;
  std::vector<FrameScript> frameScripts_;
  std::vector<Handler> press_, release_, click_;
  std::unique_ptr<ClipBehaviour> behaviour_;
  std::uint64_t movedAtTick_ = 0;
  std::uint64_t subtreeVersion_;
};

}  // namespace stage
