#pragma once
// A small stage built from a manifest written in the test, with a recorder for handler calls.

#include <memory>
#include <string>
#include <vector>

#include "stage/stage.h"

namespace stagetest {

struct Recorder {
  std::vector<std::string> calls;
  std::string tag;
};

class Fixture {
 public:
  explicit Fixture(const std::string& json)
      : manifest(stage::Manifest::parse(json)), stage(manifest) {}
  stage::Manifest manifest;
  stage::Stage stage;
};

// A handler that appends its recorder's tag, so tests can see order and count of calls.
inline void record(void* self, stage::Event&) {
  auto* r = static_cast<Recorder*>(self);
  r->calls.push_back(r->tag);
}

struct Tagged {
  std::vector<std::string>* log;
  std::string tag;
  void hit() { log->push_back(tag); }
  stage::Handler handler() { return stage::handler<&Tagged::hit>(this); }
};

}  // namespace stagetest
