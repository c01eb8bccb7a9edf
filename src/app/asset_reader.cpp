#include "app/asset_reader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace app {

bool AssetReader::read(std::string_view relative, std::string& bytes, std::string& error) const {
  const std::string path = pathOf(relative);
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = "cannot read \"" + path + "\": it is a directory";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open \"" + path + "\"";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = "cannot read \"" + path + "\"";
    return false;
  }
  bytes = std::move(text).str();
  return true;
}

}  // namespace app
