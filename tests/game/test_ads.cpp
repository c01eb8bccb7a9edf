/*
 * Plays the headless game and reads back the ad calls it made, the frame of the loading overlay
 * and the countdown that takes the overlay down. The calls pile up in adOps from boot on, so a
 * request is found by counting before and after a draw. Overlay and countdown are separate state:
 * a focus change moves the first without the second, and leaving home stops the second without the
 * first. The DemoAds tests at the end leave the game out and drive the service alone, with a clock
 * moved by hand and a fake screen that counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

using gametest::AdService;
using gametest::Game;
using Kind = platform::AdOp::Kind;

namespace {

int countOf(const std::vector<platform::AdOp>& ops, Kind kind) {
  int n = 0;
  for (const auto& op : ops) n += op.kind == kind;
  return n;
}

// The overlay is down on frame 1 and up on frame 2.
int overlayFrame(Game& g) {
  return g.stage.find("adload")->currentFrame();
}

// Draws `count` times and returns the numbers of the reveals (from 1) after which an interstitial
// was requested; each request must also put the overlay up at once.
std::vector<int> revealsWithRequest(Game& g, int count) {
  std::vector<int> out;
  for (int reveal = 1; reveal <= count; ++reveal) {
    // The list is never cleared between draws, so a request shows as a rise in this count.
    const int before = countOf(g.adOps, Kind::Interstitial);
    g.drawOnce();
    if (countOf(g.adOps, Kind::Interstitial) == before) continue;
    out.push_back(reveal);
    // drawOnce stops at the tick of the reveal, so the countdown is still at its full 120 here;
    // one more tick on home would make it 119.
    EXPECT_EQ(overlayFrame(g), 2) << "reveal " << reveal;
    EXPECT_EQ(g.game.adloadtimer, 120) << "reveal " << reveal;
  }
  return out;
}

// Brings the game to home with the overlay just put up by the 40th reveal.
void toFirstRequest(Game& g) {
  g.toHome();
  // The result {40} also proves that reveals 1 to 39 asked for nothing. ASSERT needs a void
  // function, and when it fails it ends this helper, not the test that called it.
  ASSERT_EQ(revealsWithRequest(g, 40), std::vector<int>{40});
}

}  // namespace

// With no service the game asks once whether ads are supported, gets false and sets app to 1. The
// reveal count still drops by one a draw and passes zero, 40 - 100 = -60, without a request, and
// entering other screens makes no banner call.
TEST(Ads, WithoutTheServiceOnlyTheSupportedTestIsAsked) {
  Game g;
  g.toHome();
  for (int reveal = 1; reveal <= 100; ++reveal) {
    g.drawOnce();
    ASSERT_EQ(overlayFrame(g), 1) << "reveal " << reveal;
    g.ticks(3);
  }
  g.click("bottombar.collectionbt");
  g.click("bottombar.optionsbt");
  ASSERT_EQ(g.adOps.size(), 1u);
  EXPECT_EQ(g.adOps[0].kind, Kind::Supported);
  EXPECT_FALSE(g.adOps[0].flag);
  EXPECT_EQ(g.game.app, 1);
  EXPECT_EQ(g.game.showad, 40 - 100) << "the count keeps falling while ads are off";
  EXPECT_EQ(g.game.adloadtimer, 0);
}

TEST(Ads, SetUpCreatesTheBannerHiddenAndTheFirstRequestComesAtTheFortiethReveal) {
  Game g(nullptr, AdService::Demo);
  // The constructor of Game boots the game, so these four calls are there before the first tick.
  // Their order matters: the service is initialised before the banner is created, and the banner
  // is hidden right after that.
  ASSERT_EQ(g.adOps.size(), 4u);
  EXPECT_EQ(g.adOps[0].kind, Kind::Supported);
  EXPECT_TRUE(g.adOps[0].flag);
  EXPECT_EQ(g.adOps[1].kind, Kind::Init);
  EXPECT_EQ(g.adOps[1].unit, QUIBBLO_TEST_BANNER_UNIT);
  EXPECT_EQ(g.adOps[2].kind, Kind::Banner);
  EXPECT_EQ(g.adOps[2].size, platform::BannerSize::Smart);
  EXPECT_EQ(g.adOps[2].halign, platform::HAlign::Center);
  EXPECT_EQ(g.adOps[2].valign, platform::VAlign::Top);
  EXPECT_EQ(g.adOps[3].kind, Kind::BannerVisible);
  EXPECT_FALSE(g.adOps[3].flag);
  // app is 2 while advertising is on and 1 when it is off.
  EXPECT_EQ(g.game.app, 2);

  g.toHome();
  // The count starts at 40 and is set to 29 after a request, so the next ones come at 40 + 29 = 69
  // and 69 + 29 = 98. The last two reveals bring it to 27. The inner parentheses keep the macro
  // from splitting the list at its commas.
  EXPECT_EQ(revealsWithRequest(g, 100), (std::vector<int>{40, 69, 98}));
  for (const auto& op : g.adOps) {
    if (op.kind != Kind::Interstitial) continue;
    EXPECT_EQ(op.unit, QUIBBLO_TEST_INTERSTITIAL_UNIT);
    EXPECT_TRUE(op.flag) << "shown as soon as it has loaded";
  }
  EXPECT_EQ(g.game.showad, 29 - 2);
}

TEST(Ads, EveryRunCountsFromFortyAgain) {
  platform::MemoryStorage disk;
  {
    // The block ends the first game before the second opens the same storage. 39 reveals leave it
    // one short of a request, so a saved count would make the second run ask at its first reveal.
    Game first(&disk, AdService::Demo);
    first.toHome();
    EXPECT_EQ(revealsWithRequest(first, 39), std::vector<int>{});
  }
  Game second(&disk, AdService::Demo);
  second.toHome();
  EXPECT_EQ(second.game.totalpulls[1] + second.game.totalpulls[2] + second.game.totalpulls[3] +
                second.game.totalpulls[4] + second.game.totalpulls[5] + second.game.totalpulls[6],
            39)
      << "the draws of the first run were kept";
  EXPECT_EQ(revealsWithRequest(second, 40), std::vector<int>{40});
}

// The overlay goes down when the countdown reaches 4, not 0: 120 - 115 = 5 still shows it, and the
// 116th tick hides it.
TEST(Ads, OverlayComesDownAtTheHundredAndSixteenthTickOnHome) {
  Game g(nullptr, AdService::Demo);
  toFirstRequest(g);
  g.ticks(115);
  EXPECT_EQ(overlayFrame(g), 2);
  EXPECT_EQ(g.game.adloadtimer, 5);
  g.ticks(1);
  EXPECT_EQ(overlayFrame(g), 1);
  EXPECT_EQ(g.stage.find("blocker")->currentFrame(), 1);
  // Ten ticks are more than the four that remain, so this also shows that the timer stops at 0 and
  // does not go negative.
  g.ticks(10);
  EXPECT_EQ(g.game.adloadtimer, 0) << "four more ticks run the timer out, then it rests";
}

TEST(Ads, CountdownPausesAwayFromHomeAndResumesThere) {
  Game g(nullptr, AdService::Demo);
  toFirstRequest(g);
  g.ticks(50);
  g.click("bottombar.collectionbt");
  g.ticks(300);
  // 120 - 50 = 70, and the 300 ticks on the collection screen take nothing off.
  EXPECT_EQ(g.game.adloadtimer, 70);
  EXPECT_EQ(overlayFrame(g), 2) << "the overlay is on every screen and keeps its frame";
  g.click("bottombar.optionsbt");
  g.ticks(300);
  g.click("bottombar.gachabt");
  EXPECT_EQ(g.game.adloadtimer, 70);
  // 70 - 65 = 5 keeps the overlay up, and the next tick brings the timer to 4.
  g.ticks(65);
  EXPECT_EQ(overlayFrame(g), 2);
  g.ticks(1);
  EXPECT_EQ(overlayFrame(g), 1) << "116 ticks on home in all";
}

TEST(Ads, FocusChangeHidesTheOverlayAndLeavesTheTimer) {
  Game g(nullptr, AdService::Demo);
  toFirstRequest(g);
  g.ticks(10);
  g.stage.focusLost();
  EXPECT_EQ(overlayFrame(g), 1);
  EXPECT_EQ(g.game.adloadtimer, 110);
  // These 50 ticks fall between losing and regaining focus and do not move the timer, which is
  // still 110 below.
  g.ticks(50);
  // Losing focus has already taken the overlay down, so it is put up by hand; otherwise the check
  // after regaining focus would pass without anything being hidden.
  g.stage.find("adload")->gotoAndStop(2);
  g.stage.focusRegained();
  EXPECT_EQ(overlayFrame(g), 1);
  EXPECT_EQ(g.game.adloadtimer, 110);
  g.ticks(105);
  EXPECT_EQ(g.game.adloadtimer, 5);
  g.stage.find("adload")->gotoAndStop(2);  // so that the countdown's own step shows
  g.ticks(1);
  EXPECT_EQ(overlayFrame(g), 1);
}

// A failure report, whenever it comes, switches advertising off for the rest of the run: no more
// interstitials, no banner calls; an overlay already up stays until the next focus change.
TEST(Ads, FailureReportEndsAdvertisingForTheRun) {
  struct Case {
    const char* when;
    AdService service;
    int revealsBefore;  // on home, before the report is injected; -1: none injected
    int ticksAfterRequest;
  };
  const Case cases[] = {
      {"from the failing service during the opening", AdService::DemoFail, -1, 0},
      {"before any request", AdService::Demo, 0, 0},
      {"just before the first request", AdService::Demo, 39, 0},
      {"while the overlay shows", AdService::Demo, 40, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    Game g(nullptr, c.service);
    g.toHome();
    if (c.revealsBefore >= 0) {
      // With 0 the loop does not run, with 39 the next reveal would ask, and with 40 the request
      // has just been made.
      revealsWithRequest(g, c.revealsBefore);
      g.ticks(c.ticksAfterRequest);
      g.ads.reportFailure();
    }
    // One report in each row: the failing service sends its own while toHome runs, and the other
    // rows inject theirs through reportFailure.
    EXPECT_EQ(countOf(g.adOps, Kind::Failure), 1);
    EXPECT_EQ(g.game.app, 1);
    const auto callsAtFailure = g.adOps.size();
    // This is 120 - 30 = 90 in the last row, where the overlay is up.
    const game::Int timer = g.game.adloadtimer;
    const int frame = overlayFrame(g);

    // 200 ticks on home would run out even a full countdown of 120, so an unchanged timer means it
    // is stopped.
    g.ticks(200);
    EXPECT_EQ(g.game.adloadtimer, timer) << "the countdown is frozen";
    EXPECT_EQ(overlayFrame(g), frame);
    g.stage.focusLost();
    g.stage.focusRegained();
    EXPECT_EQ(overlayFrame(g), 1);

    EXPECT_EQ(revealsWithRequest(g, 100), std::vector<int>{});
    g.click("bottombar.collectionbt");
    g.click("bottombar.optionsbt");
    g.click("bottombar.gachabt");
    EXPECT_EQ(g.adOps.size(), callsAtFailure) << "no call of any kind after the report";
  }
}

TEST(Ads, BannerIsHiddenOnEveryScreenEntryAndNeverShown) {
  Game g(nullptr, AdService::Demo);
  g.toHome();
  // Each further screen entry adds one hide call: collection, options, soundboard and home bring
  // the 2 up to 6.
  EXPECT_EQ(countOf(g.adOps, Kind::BannerVisible), 2) << "at boot and on home, none for loaddata";
  g.click("bottombar.collectionbt");
  g.click("bottombar.optionsbt");
  g.stage.run([&] { g.game.requestScreen("soundboard"); });
  g.stage.run([&] { g.game.requestScreen("home"); });
  g.click("bottombar.gachabt");  // home already shown: no entry
  EXPECT_EQ(countOf(g.adOps, Kind::BannerVisible), 6);
  for (const auto& op : g.adOps) {
    if (op.kind == Kind::BannerVisible) {
      EXPECT_FALSE(op.flag);
    }
  }
  EXPECT_FALSE(g.demoAds->bannerVisible());
  EXPECT_TRUE(g.demoAds->bannerCreated());
}

// The badge is drawn over the game but must not catch presses, or the summon button could not be
// used while it is up.
TEST(Ads, LoadingBadgeLetsPressesThrough) {
  Game g(nullptr, AdService::Demo);
  toFirstRequest(g);
  const stage::Clip* overlay = g.stage.find("adload");
  const stage::Rect badge = g.stage.worldBounds(*overlay);
  // Without a real size the hit test below could miss the overlay for the wrong reason and still
  // pass.
  ASSERT_GT(badge.w, 0);
  EXPECT_NE(g.stage.hitTest({badge.x + badge.w / 2, badge.y + badge.h / 2}), overlay);
  // The player can dismiss the reveal and draw again while the badge is up.
  g.drawOnce();
  // A draw waits at most 60 ticks, fewer than the 116 the overlay stays up, so it must still be on
  // frame 2.
  EXPECT_EQ(overlayFrame(g), 2);
}

namespace {

// An ad counts as on screen while more were shown than closed; a test closes one by raising
// closed.
struct FakeScreen final : platform::HouseAdScreen {
  void show() override { ++shown; }
  bool showing() const override { return shown > closed; }
  int shown = 0, closed = 0;
};

// ads is declared last because it is built with a pointer to screen and callbacks into now and
// failures. Members are built in order of declaration and destroyed in reverse, so those three
// outlive it.
struct DemoService {
  explicit DemoService(bool failing) : ads({failing, &screen}, [this] { return now; }) {
    ads.onFailure([this] { ++failures; });
  }
  // Polls once for each tick instead of jumping, as a running program would, so a step due at a
  // certain tick happens at that tick.
  void runTo(std::uint64_t tick) {
    while (now < tick) {
      ++now;
      ads.poll();
    }
  }
  FakeScreen screen;
  std::uint64_t now = 100;
  int failures = 0;
  platform::DemoAds ads;
};

}  // namespace

// A load takes 24 ticks: asked at 100, nothing shows at 123 and the ad shows at 124. One ad is
// handled at a time, so a request made while another loads or shows is dropped, not queued. After
// the close, a request at 200 shows at 224.
TEST(DemoAds, InterstitialLoadsForAboutASecondThenShowsOnce) {
  DemoService s(false);
  s.ads.initialise("unit");
  s.ads.loadInterstitial("unit", true);
  s.runTo(100 + 23);
  EXPECT_EQ(s.screen.shown, 0);
  s.ads.loadInterstitial("unit", true);  // while loading: dropped
  s.runTo(100 + 24);
  EXPECT_EQ(s.screen.shown, 1);
  s.ads.loadInterstitial("unit", true);  // while on screen: dropped
  // Had the request at tick 124 been kept, it would be due at 148, well before 200.
  s.runTo(200);
  EXPECT_EQ(s.screen.shown, 1);
  s.screen.closed = 1;
  s.ads.loadInterstitial("unit", true);
  s.runTo(200 + 24);
  EXPECT_EQ(s.screen.shown, 2);
  EXPECT_EQ(s.failures, 0);
}

TEST(DemoAds, FailingServiceReportsOnceAFewTicksAfterItsFirstRequest) {
  DemoService s(true);
  s.runTo(150);
  EXPECT_EQ(s.failures, 0) << "nothing asked, nothing to fail";
  s.ads.setBannerVisible(false);
  s.ads.loadInterstitial("unit", true);
  // The failure clock starts with the first request, here at tick 150, not when the service is
  // created. One tick before the limit nothing is reported yet.
  s.runTo(150 + platform::DemoAds::kFailureAfterTicks - 1);
  EXPECT_EQ(s.failures, 0);
  s.runTo(150 + platform::DemoAds::kFailureAfterTicks);
  EXPECT_EQ(s.failures, 1);
  s.ads.loadInterstitial("unit", true);
  // Long enough for a second report to arrive, if the service sent one for the later request.
  s.runTo(400);
  EXPECT_EQ(s.failures, 1);
  EXPECT_EQ(s.screen.shown, 1)
      << "the interstitial pending at the failure is dropped, a later one shows";
}
