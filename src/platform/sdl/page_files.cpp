#include "platform/sdl/page_files.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// 0: in the file system, 1: on its way, 2: lost. A page without the fetcher has every file already.
EM_JS(int, quibbloPageFileState, (const char* path), {
  return Module.quibbloFiles ? Module.quibbloFiles.state(UTF8ToString(path)) : 0;
});
EM_JS(void, quibbloPageFileError, (const char* path, char* out, int size), {
  stringToUTF8(Module.quibbloFiles ? Module.quibbloFiles.error(UTF8ToString(path)) : "", out, size);
});

namespace sdl {

FileArrivals::State PageFiles::state(const std::string& path, std::string& why) {
  switch (quibbloPageFileState(path.c_str())) {
    case 0: return State::Here;
    case 1: return State::Coming;
    default: break;
  }
  char reason[256] = {};
  quibbloPageFileError(path.c_str(), reason, sizeof reason);
  why = reason;
  return State::Lost;
}

}  // namespace sdl
#endif
