#pragma once
// Runs the quibblo program and collects its exit status, standard error and trace.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace apptest {

struct Run {
  int status = -1;
  std::string err;
  std::vector<std::string> trace;  // lines
};

inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// `args` are passed through a shell; the script is written to a file first.
inline Run runQuibblo(const std::string& args, const std::string& script = "") {
  namespace fs = std::filesystem;
  static int counter = 0;
  const fs::path dir = fs::path(testing::TempDir()) / ("quibblo-app-" + std::to_string(::getpid()) + "-" +
                                                       std::to_string(++counter));
  fs::create_directories(dir);
  std::string command = std::string(QUIBBLO_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                        " --trace " + (dir / "trace.jsonl").string() + " " + args;
  if (!script.empty()) {
    std::ofstream(dir / "script.txt") << script;
    command += " --script " + (dir / "script.txt").string();
  }
  command += " 2> " + (dir / "err.txt").string() + " > /dev/null";
  Run r;
  const int raw = std::system(command.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.err = readFile(dir / "err.txt");
  std::istringstream lines(readFile(dir / "trace.jsonl"));
  for (std::string line; std::getline(lines, line);) r.trace.push_back(line);
  fs::remove_all(dir);
  return r;
}

}  // namespace apptest
