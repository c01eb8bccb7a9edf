#pragma once
// Display settings and the application lifecycle.

namespace platform {

enum class Quality { Low, Medium, High };

class Device {
 public:
  virtual ~Device() = default;
  virtual void setQuality(Quality quality) = 0;
  // Full screen, interactive (keys still arrive), the whole stage shown with uniform scaling.
  virtual void setFullScreenShowAll() = 0;
  virtual void setFrameRate(int ticksPerSecond) = 0;  // 0: no ticks at all
  virtual int frameRate() const = 0;
  virtual void exit(int code) = 0;  // ends the application after the current event
};

}  // namespace platform
