#include "app/asset_reader.h"

#include <filesystem>
#include <fstream>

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
  // One read of the whole size: a copy through the stream buffer a character at a time costs
  // seconds in the browser, where every call that may throw passes through JavaScript.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0 || !in) {
    error = "cannot read \"" + path + "\"";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(size));
  if (!in.read(bytes.data(), size)) {
    error = "cannot read \"" + path + "\"";
    return false;
  }
  return true;
}

}  // namespace app
