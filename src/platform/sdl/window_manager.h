#pragma once
// What the window system does with a full-screen request.

#include <SDL2/SDL.h>

namespace sdl {

// False on an X server without a window manager: nobody carries out a full-screen request there,
// and the window keeps the size it was created with while SDL believes it covers the screen.
bool fullScreenIsHonoured(SDL_Window* window);

}  // namespace sdl
