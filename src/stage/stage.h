#pragma once
// The timeline runtime: the display list under one main clip, ticks, input routing and the deferred
// screen change. It knows nothing of SDL, files or sound devices.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "stage/clip.h"
#include "stage/manifest.h"

namespace stage {

// Art the game addresses and the artwork does not have: a missing instance name, an unknown
// label, a frame out of range. Names the clip by its path.
struct ArtError : std::logic_error {
  using std::logic_error::logic_error;
};
using ArtFaultReporter = std::function<void(const std::string& message)>;

using BehaviourFactory = std::function<std::unique_ptr<ClipBehaviour>(Clip&)>;
// Runs the entry routine of a screen after the main clip has moved to it.
using ScreenEntry = std::function<void(std::string_view label)>;

class Stage {
 public:
  explicit Stage(const Manifest& manifest);
  ~Stage();

  const Manifest& manifest() const { return manifest_; }

  // Behaviour classes must be registered before start(); instances of a symbol whose class has a
  // factory get their behaviour when created, before their frame-1 scripts run.
  void registerClass(std::string className, BehaviourFactory factory);
  void setScreenEntry(ScreenEntry entry) { screenEntry_ = std::move(entry); }

  // A fault of the art contract throws ArtError at once, unless a reporter is set (a release
  // build logs it and goes on: the jump is clamped, an unknown label only sets the play state).
  void setArtFaultReporter(ArtFaultReporter reporter) { artFaultReporter_ = std::move(reporter); }
  void artFault(const std::string& message);

  // Creates the main clip (it arrives at frame 1).
  void start();
  Clip& root() { return *root_; }
  const Clip& root() const { return *root_; }
  Clip* find(std::string_view dottedPath) const;  // relative to the main clip

  // Runs a routine of the game; a screen request it makes is carried out when it returns. Every
  // public mutator of the stage and of its clips runs as such a routine, so game code called from
  // anywhere finds the clips it was given still allocated until the outermost routine returns.
  template <class F>
  void run(F&& routine) {
    Routine guard(*this);
    routine();
    guard.returned();
  }
  void invoke(const Handler& h, Event& e);

  // Stage-wide listeners: Tick, Press and Release (after the hit element's handlers), FocusLost,
  // FocusRegained, KeyDown, KeyUp. A click is always an element's: binding Click here throws
  // std::logic_error. Binding twice changes nothing. A listener whose object is a clip's behaviour
  // (or the clip) belongs to that clip and is dropped when the clip is discarded.
  void on(EventType type, Handler h);
  void off(EventType type, Handler h);
  const std::vector<Handler>& listenersOf(EventType type) const {
    return const_cast<Stage*>(this)->listeners(type);
  }

  // Input and time, called by the platform loop or the script runner.
  void tick();
  void press(Point p);
  void release(Point p);
  void focusLost();
  void focusRegained();
  bool key(KeyCode key, bool down);  // true when a handler cancelled the default action

  // Screens are labelled frames of the main clip. The request is recorded and carried out after the
  // routine that made it; a request for the screen already shown does nothing. Entry routines that
  // keep requesting screens from each other stop with std::logic_error after kMaxScreenChain
  // entries.
  static constexpr int kMaxScreenChain = 100;
  void requestScreen(std::string_view label);
  const std::string& screenLabel() const { return screenLabel_; }

  void raiseToTop(Clip& clip);
  Clip* hitTest(Point stagePoint) const;
  Matrix worldMatrix(const Clip& clip) const;
  // Bounds of the visible art, in stage coordinates; of a hidden clip, where its art would show.
  Rect worldBounds(const Clip& clip) const;

  std::uint64_t tickCount() const { return tickCount_; }
  // Changes whenever what the display shows may have changed, so a renderer can skip redraws.
  std::uint64_t displayVersion() const { return displayVersion_; }

 private:
  friend class Clip;
  // Inside any entry point: discarded clips are freed when the outermost one ends.
  struct Busy {
    explicit Busy(Stage& s);
    ~Busy();
    Stage& stage;
  };
  // A routine of the game. When the outermost one has returned normally, its screen request is
  // carried out; the destructor only counts down, so no game code runs while unwinding.
  struct Routine {
    explicit Routine(Stage& s);
    ~Routine();
    void returned();
    Stage& stage;
    Busy busy;
  };
  struct Binding {
    Clip* clip;  // null for a stage-wide listener
    Handler handler;
    EventType type;
  };

  std::uint64_t nextId() { return ++lastId_; }
  void touch(Clip& clip);  // a visible change of `clip`: bumps the version of it and its ancestors
  std::unique_ptr<Clip> create(const Symbol* symbol, const Element* element, int depth,
                               std::vector<Clip*>& created);
  void finishCreation(const std::vector<Clip*>& created);
  void bury(std::unique_ptr<Clip> clip);
  void carryOutScreenRequest();
  void collectPlaying(Clip& clip);
  void runBindings(std::vector<Binding>& bindings, Event& e);
  void runListeners(EventType type, Event& e);
  bool stillBound(const Binding& b);
  void forget(
      const std::vector<const void*>& owners);  // drops every binding made for these objects
  bool changingScreen_ = false;
  std::vector<Handler>& listeners(EventType type);
  int raiseDepth() { return 1'000'000 + ++raised_; }

  const Manifest& manifest_;
  std::map<std::string, BehaviourFactory, std::less<>> factories_;
  ScreenEntry screenEntry_;
  ArtFaultReporter artFaultReporter_;
  std::unique_ptr<Clip> root_;
  std::uint64_t lastId_ = 0;
  std::uint64_t tickCount_ = 0;
  std::uint64_t displayVersion_ = 0;
  int raised_ = 0;
  int routineDepth_ = 0;
  int busy_ = 0;
  std::string pendingScreen_;
  std::string screenLabel_;
  std::vector<std::unique_ptr<Clip>> graveyard_;
  std::vector<Handler> tickListeners_, pressListeners_, releaseListeners_, focusLostListeners_,
      focusRegainedListeners_, keyDownListeners_, keyUpListeners_;
  std::vector<Clip*> playing_;             // tick snapshot, reused
  std::vector<std::uint64_t> pressChain_;  // ids from the press target up to the main clip
};

}  // namespace stage
