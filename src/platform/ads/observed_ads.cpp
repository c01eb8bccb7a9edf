/*
 * Calls from the game and reports from the service cross here in opposite directions. A call
 * becomes an AdOp carrying just the fields its kind uses, and the observer gets it before the
 * service runs; supported() asks the service first, because the answer is what it reports. A
 * failure comes back through reportFailure(), which tells the observer and then the game's
 * listener.
 */
#include "platform/ads/observed_ads.h"

namespace platform {

const char* adOpName(AdOp::Kind kind) {
  // Indexed by the enum's value, so the order must follow AdOp::Kind: BannerVisible is 3 and gives
  // "bannerVisible".
  static const char* const names[] = {"supported",     "init",         "banner",
                                      "bannerVisible", "interstitial", "failure"};
  return names[int(kind)];
}

const char* bannerSizeName(BannerSize) {
  return "smart";
}

const char* alignName(HAlign align) {
  static const char* const names[] = {"left", "center", "right"};
  return names[int(align)];
}

const char* alignName(VAlign align) {
  static const char* const names[] = {"top", "middle", "bottom"};
  return names[int(align)];
}

bool ObservedAds::supported() {
  const bool answer = service_.supported();
  AdOp op(AdOp::Kind::Supported);
  op.flag = answer;
  observe(op);
  return answer;
}

void ObservedAds::initialise(std::string_view bannerUnit) {
  AdOp op(AdOp::Kind::Init);
  op.unit = bannerUnit;
  observe(op);
  service_.initialise(bannerUnit);
}

void ObservedAds::showBanner(BannerSize size, HAlign h, VAlign v) {
  AdOp op(AdOp::Kind::Banner);
  op.size = size;
  op.halign = h;
  op.valign = v;
  observe(op);
  service_.showBanner(size, h, v);
}

void ObservedAds::setBannerVisible(bool visible) {
  AdOp op(AdOp::Kind::BannerVisible);
  op.flag = visible;
  observe(op);
  service_.setBannerVisible(visible);
}

void ObservedAds::loadInterstitial(std::string_view unit, bool showWhenLoaded) {
  AdOp op(AdOp::Kind::Interstitial);
  op.flag = showWhenLoaded;
  op.unit = unit;
  observe(op);
  service_.loadInterstitial(unit, showWhenLoaded);
}

void ObservedAds::onFailure(std::function<void()> listener) {
  listener_ = std::move(listener);
  // The service is given this wrapper, not the game's listener, so a report is observed even if
  // the listener is empty. The lambda holds a bare this: the object must stay alive while the
  // service can still report.
  service_.onFailure([this] { reportFailure(); });
}

void ObservedAds::reportFailure() {
  observe(AdOp(AdOp::Kind::Failure));
  if (listener_) listener_();
}

}  // namespace platform
