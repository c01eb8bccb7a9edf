// Advertising: a banner that stays hidden, and an interstitial after a fixed number of reveals of a
// run (ad_schedule.h), with a loading overlay counted down on home.

#include "ads/ad_schedule.h"
#include "shell/game_state.h"

#ifndef QUIBBLO_BANNER_UNIT
#error "QUIBBLO_BANNER_UNIT and QUIBBLO_INTERSTITIAL_UNIT must be set by the build"
#endif

namespace game {

void GameState::setUpAds() {
  app = 1;
  if (sv_.ads.supported()) {
    sv_.ads.initialise(QUIBBLO_BANNER_UNIT);
    sv_.ads.showBanner(platform::BannerSize::Smart, platform::HAlign::Center, platform::VAlign::Top);
    app = 2;
  }
  if (app == 2) sv_.ads.onFailure([this] { stage_.run([this] { onFailedReceiveAd(); }); });
  if (app == 2) sv_.ads.setBannerVisible(false);
}

void GameState::hideBanner() {
  if (app == 2) sv_.ads.setBannerVisible(false);
}

void GameState::onFailedReceiveAd() { app = 1; }

void GameState::countDownToInterstitial() {
  showad -= 1;
  if (app == 2 && showad < 1) {
    adloadtimer = kOverlayTicks;
    if (stage::Clip* overlay = clip("adload")) overlay->gotoAndStop(2);
    sv_.ads.loadInterstitial(QUIBBLO_INTERSTITIAL_UNIT, true);
    showad = kRevealsBetweenInterstitials;
  }
}

void GameState::loopccca() {
  if (mapx != 3 || app != 2 || adloadtimer <= 0) return;
  adloadtimer -= 1;
  if (adloadtimer < kOverlayDownBelow) {
    if (stage::Clip* blocker = clip("blocker")) blocker->gotoAndStop(1);
    if (stage::Clip* overlay = clip("adload")) overlay->gotoAndStop(1);
  }
}

}  // namespace game
