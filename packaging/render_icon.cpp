// render_icon SVG SIZE PNG: rasterises the program's icon at one of the sizes the desktop asks for.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: render_icon SVG SIZE PNG\n");
    return 2;
  }
  const int size = std::atoi(argv[2]);
  SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
  SDL_Surface* icon = in && size > 0 ? IMG_LoadSizedSVG_RW(in, size, size) : nullptr;
  if (in) SDL_RWclose(in);
  if (!icon || IMG_SavePNG(icon, argv[3]) != 0) {
    std::fprintf(stderr, "render_icon: %s: %s\n", argv[1], SDL_GetError());
    return 1;
  }
  SDL_FreeSurface(icon);
  return 0;
}
