/*
 * Recognises an output path that would land on a file of the save, by its resolved folder and then
 * its name, and words the refusal.
 */
#include "app/save_files.h"

#include <filesystem>
#include <system_error>

namespace app {

bool isSaveFile(const std::string& path, const std::string& dataDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Resolves links and dot segments as far as the path exists, so a roundabout spelling still
  // matches and a file not yet created can be judged too.
  const fs::path file = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) return false;
  const fs::path dir = fs::weakly_canonical(fs::absolute(dataDir, ec), ec);
  if (ec || file.parent_path() != dir) return false;
  const std::string name = file.filename().string();
  return name == "quibblo.sqlite" || name == "quibblo.lock" || name.starts_with("quibblo.sqlite-") ||
         name.starts_with("quibblo.sqlite.aside-") || name.starts_with("quibblo.sqlite.corrupt-");
}

std::string saveFileRefusal(const std::string& what, const std::string& path) {
  return "will not write the " + what + " to " + path + ": it is a file of the save";
}

}  // namespace app
