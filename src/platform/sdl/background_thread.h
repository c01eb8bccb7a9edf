#pragma once
// Background threads stay behind the frame being drawn: a software renderer's own threads come
// first.

namespace sdl {

// Lowers the calling thread's priority and, with `onIdleCores`, has it run only on cores that
// nothing else wants (on Linux); true when it now does.
bool lowerThisThread(bool onIdleCores);

}  // namespace sdl
