// Any text as an automation script: the commands, or a message naming the line at fault.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  const app::ScriptResult r = app::parseScript(in, "fuzz");
  if (!r.error.empty() && r.error.rfind("fuzz:", 0) != 0)
    __builtin_trap();  // a message that names no line
  for (const app::Command& c : r.commands)
    if (c.kind == app::Command::Kind::Ticks && c.count < 0) __builtin_trap();
  return 0;
}
