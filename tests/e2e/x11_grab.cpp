// x11_grab WINDOW OUT.png
// Saves what an X window shows (its id as xdotool prints it) as a PNG, so a test can look at the
// pixels the game really put in its window rather than at its own screenshot of the stage.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <charconv>
#include <cstdio>
#include <string>

namespace {

// Returns 2 so that main can report and leave in one statement; each failure of the tool ends with
// that exit status.
int fail(const std::string& message) {
  std::fprintf(stderr, "x11_grab: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: x11_grab WINDOW OUT.png");
  const std::string id = argv[1];
  unsigned long window = 0;
  // from_chars does not accept a "0x" prefix, so it is stepped over here and turned into base 16:
  // "0x1a" gives 26, and so does "26".
  const bool hex = id.starts_with("0x");
  const char* begin = id.data() + (hex ? 2 : 0);
  const auto [end, ec] = std::from_chars(begin, id.data() + id.size(), window, hex ? 16 : 10);
  // Comparing end with the end of the text refuses trailing characters, which from_chars alone
  // would let pass: "12z" parses as 12 but stops at the z. Zero is refused because X uses it for
  // no window.
  if (ec != std::errc() || end != id.data() + id.size() || window == 0)
    return fail("\"" + id + "\" is not a window id");

  Display* display = XOpenDisplay(nullptr);
  if (!display) return fail("cannot open the X display (is DISPLAY set?)");
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, window, &a)) {
    XCloseDisplay(display);
    return fail("no window " + id);
  }
  XImage* image = XGetImage(display, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!image) {
    XCloseDisplay(display);
    return fail("cannot read the pixels of window " + id + " (is it mapped?)");
  }
  // This format takes 32 bits a pixel with the top byte unused, which is what lets the loop below
  // store each pixel as one Uint32.
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, a.width, a.height, 32, SDL_PIXELFORMAT_RGB888);
  if (!out) {
    XDestroyImage(image);
    XCloseDisplay(display);
    return fail(std::string("cannot make a surface: ") + SDL_GetError());
  }
  for (int y = 0; y < a.height; ++y) {
    // The pitch counts bytes and may exceed four times the width, so the row is found in bytes
    // before the cast.
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + std::ptrdiff_t(y) * out->pitch);
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      // Scales one colour of the pixel to 0..255 whatever the width of its mask. With mask 0xF800
      // the shift is 11 and top is 31, so a value of 31 becomes 255 and 16 becomes 131. An empty
      // mask must return early, because the search for its lowest set bit would not end.
      const auto channel = [&](unsigned long mask) {
        if (mask == 0) return Uint32(0);
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long v = (p & mask) >> shift, top = mask >> shift;
        return Uint32(v * 255 / top);
      };
      row[x] = SDL_MapRGB(out->format, Uint8(channel(image->red_mask)), Uint8(channel(image->green_mask)),
                          Uint8(channel(image->blue_mask)));
    }
  }
  // The surface holds its own copy of the pixels by now, so the X side can go before the file is
  // written.
  XDestroyImage(image);
  XCloseDisplay(display);
  const int saved = IMG_SavePNG(out, argv[2]);
  SDL_FreeSurface(out);
  if (saved != 0) return fail(std::string("cannot write ") + argv[2] + ": " + IMG_GetError());
  return 0;
}
