#pragma once
// The one way the program reads its asset files: by a path relative to the assets folder. On the
// desktop and in the browser's preloaded file system these are plain files; a phone package would
// read them from the package instead. The game and the runtime only ever see the text.

#include <string>
#include <string_view>

namespace app {

class AssetReader {
 public:
  explicit AssetReader(std::string root) : root_(std::move(root)) {}
  const std::string& root() const { return root_; }
  std::string pathOf(std::string_view relative) const { return root_ + "/" + std::string(relative); }
  // The whole file, or false with `error` naming the file and what went wrong.
  bool read(std::string_view relative, std::string& bytes, std::string& error) const;

 private:
  std::string root_;
};

}  // namespace app
