#pragma once
// Event handlers with a stable identity, so that binding the same handler twice changes nothing.
//
// A Handler is a plain function pointer plus the object it acts on.
// `stage::handler<&T::method>(obj)` makes one from a member function; every call with the same
// method and object gives an equal Handler, unlike a fresh lambda.

#include <type_traits>

#include "stage/geometry.h"

namespace stage {

class Clip;

enum class EventType { Press, Release, Click, Tick, FocusLost, FocusRegained, KeyDown, KeyUp };

const char* eventName(EventType type);

enum class KeyCode { Other, Back, Menu };

struct Event {
  EventType type = EventType::Tick;
  Point stagePoint;         // press, release, click: where the finger is, in stage coordinates
  Clip* target = nullptr;   // press, release, click: the element hit
  Clip* current = nullptr;  // the element whose handler runs (bubbling)
  KeyCode key = KeyCode::Other;
  bool defaultPrevented = false;  // keys: a handler cancelled the default action
};

struct Handler {
  using Fn = void (*)(void* self, Event& event);
  Fn fn = nullptr;
  void* self = nullptr;

  void operator()(Event& e) const { fn(self, e); }
  explicit operator bool() const { return fn != nullptr; }
  friend bool operator==(const Handler&, const Handler&) = default;
};

template <auto Method, class T>
Handler handler(T* self) {
  return {[](void* s, Event& e) {
            T* obj = static_cast<T*>(s);
            if constexpr (std::is_invocable_v<decltype(Method), T*, Event&>)
              (obj->*Method)(e);
            else
              (obj->*Method)();
          },
          self};
}

}  // namespace stage
