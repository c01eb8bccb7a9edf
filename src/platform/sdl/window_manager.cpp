/*
 * Looks for a window manager's mark on the X11 root window; when the window is not on X11 or
 * cannot be queried, the answer is true.
 */
#include "platform/sdl/window_manager.h"

#include <SDL2/SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define QUIBBLO_ASK_X11 1
#endif

namespace sdl {

bool fullScreenIsHonoured(SDL_Window* window) {
#ifdef QUIBBLO_ASK_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  // A window manager following the desktop conventions names its check window on the root.
  Display* display = info.info.x11.display;
  // True makes this a lookup only: None means no client has interned the name, so the property
  // cannot exist.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, left = 0;
  unsigned char* data = nullptr;
  // A missing property still returns Success, with the type left at None.
  const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                                        &type, &format, &items, &left, &data) == Success &&
                     type != None && items > 0;
  if (data) XFree(data);
  return found;
#else
  (void)window;
  return true;
#endif
}

}  // namespace sdl
