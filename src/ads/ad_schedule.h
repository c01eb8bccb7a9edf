#pragma once
// How often the game asks for an interstitial and how long the loading overlay stays up.

#include <cstdint>

namespace game {

inline constexpr std::int64_t kRevealsBeforeFirstInterstitial = 40;  // a run starts counting here
inline constexpr std::int64_t kRevealsBetweenInterstitials = 29;
inline constexpr std::int64_t kOverlayTicks = 120;    // the timer set at a request
inline constexpr std::int64_t kOverlayDownBelow = 5;  // the overlay comes down under this

}  // namespace game
