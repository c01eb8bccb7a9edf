#pragma once
// A local stand-in for an advertising service, with no network: it initialises, keeps a banner it
// never shows, and "loads" a requested interstitial for about a second before showing the house
// ad. The failing variant reports a failure a few ticks after the first request it gets.
//
// The service keeps its own time in the game's ticks; the app calls poll() between ticks, so what
// the service reports reaches the game as an event of the game thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/ads.h"

namespace platform {

// Where the house ad appears: a full-screen picture that takes the focus from the game until the
// player closes it. A run without a window has none.
class HouseAdScreen {
 public:
  virtual ~HouseAdScreen() = default;
  virtual void show() = 0;
  virtual bool showing() const = 0;
};

class DemoAds final : public Ads {
 public:
  static constexpr std::uint64_t kLoadTicks = 24;  // about a second
  static constexpr std::uint64_t kFailureAfterTicks = 3;

  struct Settings {
    bool failing = false;
    HouseAdScreen* screen = nullptr;  // null: the house ad is shown nowhere
  };
  DemoAds(Settings settings, std::function<std::uint64_t()> clock)
      : settings_(settings), clock_(std::move(clock)) {}

  bool supported() override { return true; }
  void initialise(std::string_view bannerUnit) override;
  void showBanner(BannerSize size, HAlign h, VAlign v) override;
  void setBannerVisible(bool visible) override;
  void loadInterstitial(std::string_view unit, bool showWhenLoaded) override;
  void onFailure(std::function<void()> listener) override { listener_ = std::move(listener); }

  // Delivers what has come due by now: the failure report, then the loaded interstitial.
  void poll();

  const std::string& bannerUnit() const { return bannerUnit_; }
  bool bannerCreated() const { return bannerCreated_; }
  bool bannerVisible() const { return bannerVisible_; }
  int interstitialsShown() const { return interstitialsShown_; }

 private:
  void requested();

  Settings settings_;
  std::function<std::uint64_t()> clock_;
  std::function<void()> listener_;
  std::string bannerUnit_;
  bool bannerCreated_ = false;
  bool bannerVisible_ = false;
  bool failureScheduled_ = false;
  std::optional<std::uint64_t> failureDue_;
  std::optional<std::uint64_t> interstitialDue_;  // loading, shown once loaded
  int interstitialsShown_ = 0;
};

}  // namespace platform
