#pragma once
// The services the game is given; the app picks the backends.

#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/storage.h"

namespace platform {

struct Services {
  Audio& audio;
  Storage& storage;
  Ads& ads;
  Device& device;
  Random& random;
  Log& log;
};

}  // namespace platform
