#pragma once
// The device of a run without a window: it remembers what the game asked of it.

#include "platform/device.h"

namespace platform {

class HeadlessDevice final : public Device {
 public:
  void setQuality(Quality q) override { quality_ = q; }
  void setFullScreenShowAll() override { fullScreen_ = true; }
  void setFrameRate(int ticksPerSecond) override { frameRate_ = ticksPerSecond; }
  int frameRate() const override { return frameRate_; }
  void exit(int code) override {
    exitRequested_ = true;
    exitCode_ = code;
  }

  Quality quality() const { return quality_; }
  bool fullScreen() const { return fullScreen_; }
  bool exitRequested() const { return exitRequested_; }
  int exitCode() const { return exitCode_; }

 private:
  Quality quality_ = Quality::High;
  bool fullScreen_ = false;
  int frameRate_ = 24;
  bool exitRequested_ = false;
  int exitCode_ = 0;
};

}  // namespace platform
