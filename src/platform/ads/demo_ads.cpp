#include "platform/ads/demo_ads.h"

namespace platform {

void DemoAds::requested() {
  if (!settings_.failing || failureScheduled_) return;
  failureScheduled_ = true;
  failureDue_ = clock_() + kFailureAfterTicks;
}

void DemoAds::initialise(std::string_view bannerUnit) {
  requested();
  bannerUnit_ = bannerUnit;
}

void DemoAds::showBanner(BannerSize, HAlign, VAlign) {
  requested();
  bannerCreated_ = true;
}

void DemoAds::setBannerVisible(bool visible) {
  requested();
  bannerVisible_ = visible;
}

// A request while one is loading or on screen is dropped, as a real service would.
void DemoAds::loadInterstitial(std::string_view, bool showWhenLoaded) {
  requested();
  if (interstitialDue_ || (settings_.screen && settings_.screen->showing())) return;
  if (showWhenLoaded) interstitialDue_ = clock_() + kLoadTicks;
}

void DemoAds::poll() {
  const std::uint64_t now = clock_();
  if (failureDue_ && now >= *failureDue_) {
    failureDue_.reset();
    interstitialDue_.reset();  // the service that failed has nothing to show
    if (listener_) listener_();
  }
  if (interstitialDue_ && now >= *interstitialDue_) {
    interstitialDue_.reset();
    ++interstitialsShown_;
    if (settings_.screen) settings_.screen->show();
  }
}

}  // namespace platform
