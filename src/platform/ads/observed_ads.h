#pragma once
// Any advertising service, with every call the game makes and every failure report the service
// raises told to an observer (the trace) on the way through.

#include <functional>
#include <string>

#include "platform/ads.h"

namespace platform {

struct AdOp {
  enum class Kind { Supported, Init, Banner, BannerVisible, Interstitial, Failure };
  explicit AdOp(Kind k) : kind(k) {}
  Kind kind;
  bool flag =
      false;  // supported: the answer; bannerVisible: visible; interstitial: show when loaded
  std::string unit;  // init, interstitial
  BannerSize size = BannerSize::Smart;
  HAlign halign = HAlign::Center;
  VAlign valign = VAlign::Top;
};

const char* adOpName(AdOp::Kind kind);
const char* bannerSizeName(BannerSize size);
const char* alignName(HAlign align);
const char* alignName(VAlign align);

class ObservedAds final : public Ads {
 public:
  ObservedAds(Ads& service, std::function<void(const AdOp&)> observer)
      : service_(service), observer_(std::move(observer)) {}

  bool supported() override;
  void initialise(std::string_view bannerUnit) override;
  void showBanner(BannerSize size, HAlign h, VAlign v) override;
  void setBannerVisible(bool visible) override;
  void loadInterstitial(std::string_view unit, bool showWhenLoaded) override;
  void onFailure(std::function<void()> listener) override;

  // A failure report from the service, or one a script injects: observed, then handed to the game
  // if it listens.
  void reportFailure();

 private:
  void observe(const AdOp& op) {
    if (observer_) observer_(op);
  }

  Ads& service_;
  std::function<void(const AdOp&)> observer_;
  std::function<void()> listener_;
};

}  // namespace platform
