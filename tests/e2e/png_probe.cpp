// png_probe PICTURE [--scale S] [X Y]...
// Prints what the end-to-end checks need to know of a PNG: its size, how many distinct colours
// it has, and the mean colour of a 5x5 patch at each stage point given (multiplied by S first,
// for pictures of a window smaller than the stage).
//
//   size 720 1280
//   colours 5123
//   at 360 1000 246 171 38

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "png_probe: %s\n", message.c_str());
  return 2;
}

bool number(const char* text, double& out) {
  const std::string s = text;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return fail("usage: png_probe PICTURE [--scale S] [X Y]...");
  double scale = 1;
  std::vector<double> points;
  for (int i = 2; i < argc; ++i) {
    double v = 0;
    if (std::string(argv[i]) == "--scale") {
      if (i + 1 >= argc || !number(argv[++i], scale) || scale <= 0)
        return fail("--scale needs a positive number");
    } else if (number(argv[i], v)) {
      points.push_back(v);
    } else {
      return fail(std::string("\"") + argv[i] + "\" is not a coordinate");
    }
  }
  if (points.size() % 2 != 0) return fail("points come as X Y pairs; the last one has no Y");

  SDL_Surface* loaded = IMG_Load(argv[1]);
  if (!loaded) return fail(std::string("cannot read ") + argv[1] + ": " + IMG_GetError());
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!rgb) return fail(std::string("cannot convert ") + argv[1] + ": " + SDL_GetError());

  const int w = rgb->w, h = rgb->h;
  auto pixel = [&](int x, int y) {
    const auto* row = static_cast<const Uint8*>(rgb->pixels) + std::ptrdiff_t(y) * rgb->pitch;
    return reinterpret_cast<const Uint32*>(row)[x] & 0xffffffu;  // alpha left out: the colour
  };
  std::unordered_set<Uint32> colours;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) colours.insert(pixel(x, y));
  std::printf("size %d %d\ncolours %zu\n", w, h, colours.size());

  int status = 0;
  for (std::size_t i = 0; i < points.size(); i += 2) {
    const int cx = int(std::lround(points[i] * scale)), cy = int(std::lround(points[i + 1] * scale));
    if (cx < 2 || cy < 2 || cx + 2 >= w || cy + 2 >= h) {
      std::fprintf(stderr, "png_probe: point %g %g falls outside the %dx%d picture\n", points[i],
                   points[i + 1], w, h);
      status = 2;
      continue;
    }
    long sum[3] = {0, 0, 0};
    for (int y = cy - 2; y <= cy + 2; ++y)
      for (int x = cx - 2; x <= cx + 2; ++x) {
        const Uint32 p = pixel(x, y);
        sum[0] += (p >> 16) & 0xff;
        sum[1] += (p >> 8) & 0xff;
        sum[2] += p & 0xff;
      }
    std::printf("at %g %g %ld %ld %ld\n", points[i], points[i + 1], sum[0] / 25, sum[1] / 25,
                sum[2] / 25);
  }
  SDL_FreeSurface(rgb);
  return status;
}
