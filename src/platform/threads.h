#pragma once
// Whether this build may start threads. The browser build has none (they would need cross-origin
// isolation from every host), so its background work runs in slices between frames instead.

namespace platform {

#ifdef __EMSCRIPTEN__
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

}  // namespace platform
