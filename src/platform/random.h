#pragma once

namespace platform {

class Random {
 public:
  virtual ~Random() = default;
  virtual double next() = 0;  // uniform in [0, 1)
};

}  // namespace platform
