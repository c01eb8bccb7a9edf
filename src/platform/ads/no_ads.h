#pragma once
// The advertising service of a device that has none: only the supported test is ever asked.

#include "platform/ads.h"

namespace platform {

class NoAds final : public Ads {
 public:
  bool supported() override { return false; }
  void initialise(std::string_view) override {}
  void showBanner(BannerSize, HAlign, VAlign) override {}
  void setBannerVisible(bool) override {}
  void loadInterstitial(std::string_view, bool) override {}
  void onFailure(std::function<void()>) override {}
};

}  // namespace platform
