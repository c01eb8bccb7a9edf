#pragma once
// Figures of a fault test for docs/robustness.md, one "name value" line each.

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace faults {

inline void writeReport(const std::string& name,
                        const std::vector<std::pair<std::string, std::string>>& figures) {
  std::filesystem::create_directories(QUIBBLO_REPORT_DIR);
  std::ofstream out(std::filesystem::path(QUIBBLO_REPORT_DIR) / ("faults-" + name + ".txt"));
  for (const auto& [key, value] : figures) out << key << ' ' << value << '\n';
}

}  // namespace faults
