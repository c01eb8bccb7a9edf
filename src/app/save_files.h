#pragma once
// The files of a player's save, which nothing the program is asked to write may replace.

#include <string>

namespace app {

// True when `path` names the save database of `dataDir`, its log and index, the lock, or a copy
// set aside beside it (quibblo.sqlite.aside-..., quibblo.sqlite.corrupt-...).
bool isSaveFile(const std::string& path, const std::string& dataDir);

// The message that refuses to write `what` (a trace, a screenshot) over a save file.
std::string saveFileRefusal(const std::string& what, const std::string& path);

}  // namespace app
