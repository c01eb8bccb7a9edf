#pragma once
// The browser page as the source of the files that come after the start: the page fetches them
// from beside it into the file system (in packs of a few files), in the order they were asked for.

#include "platform/sdl/file_arrivals.h"

namespace sdl {

#ifdef __EMSCRIPTEN__
class PageFiles final : public FileArrivals {
 public:
  State state(const std::string& path, std::string& why) override;
};
#endif

}  // namespace sdl
