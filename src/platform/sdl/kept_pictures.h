#pragma once
// Pictures of the first frame kept from one start to the next, so that a browser, where the
// opening's art takes most of the start to rasterise, draws it from the pixels it had before.
// Each is a file in one folder, named by what the picture is made of (its SVG and size), with its
// pixels and a checksum of them: a picture whose file is missing, of another size or damaged is
// rasterised as if nothing were kept.

#include <SDL2/SDL_surface.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/sdl/raster_pool.h"

namespace sdl {

class KeptPictures {
 public:
  explicit KeptPictures(std::string folder) : folder_(std::move(folder)) {}
  // The job's picture as kept, owned by the caller; null when none is kept or its file is not
  // whole.
  SDL_Surface* find(const RasterJob& job);
  // Copies the job's picture, to be written by store().
  void keep(const RasterJob& job, const SDL_Surface* picture);
  // Writes the pictures kept since the last call and removes the files of every picture neither
  // found nor kept, so the folder holds only what the next start wants. True when a file was
  // written or removed. Never throws: a picture not written is rasterised next time.
  bool store();

  static std::string nameOf(const RasterJob& job);  // the file's name in the folder

 private:
  struct Pending {
    std::string name;
    std::uint32_t format, width, height;
    std::vector<unsigned char> pixels;
  };
  std::string folder_;
  std::set<std::string> wanted_;  // names found or kept
  std::vector<Pending> pending_;
};

}  // namespace sdl
