#pragma once
// Files that may come after the start. In a browser the sounds are not in the package the page
// loads before the game starts: they are fetched into the file system while the game already
// plays. Without such a source every file is there from the start (or missing for good).

#include <string>

namespace sdl {

class FileArrivals {
 public:
  enum class State { Here, Coming, Lost };

  virtual ~FileArrivals() = default;
  // Where the file at `path` stands. The first question about a file starts fetching it; for a
  // Lost file `why` says what went wrong.
  virtual State state(const std::string& path, std::string& why) = 0;
};

}  // namespace sdl
