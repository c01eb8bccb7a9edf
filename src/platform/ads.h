#pragma once
// The advertising service as the game sees it.

#include <functional>
#include <string_view>

namespace platform {

enum class BannerSize { Smart };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

class Ads {
 public:
  virtual ~Ads() = default;
  virtual bool supported() = 0;
  virtual void initialise(std::string_view bannerUnit) = 0;
  virtual void showBanner(BannerSize size, HAlign h, VAlign v) = 0;
  virtual void setBannerVisible(bool visible) = 0;
  virtual void loadInterstitial(std::string_view unit, bool showWhenLoaded) = 0;
  // The failure report arrives on the game thread, between ticks.
  virtual void onFailure(std::function<void()> listener) = 0;
};

}  // namespace platform
