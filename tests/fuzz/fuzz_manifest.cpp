// Any text as the art manifest: the symbols, or a ManifestError naming the fault. Any other
// exception escaping is a fault too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "stage/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const stage::Manifest m =
        stage::Manifest::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)m.main();
  } catch (const stage::ManifestError&) {
  }
  return 0;
}
