#pragma once
// The chances the game publishes: read from the rates panel's artwork, the page the player sees,
// so that an audit checks the draw against what the player is told.

#include <array>
#include <optional>
#include <string>

#include "stage/manifest.h"

namespace app {

struct PublishedRates {
  std::array<double, 6> rarity{};        // chance of each rarity, 1 star first, in percent
  std::array<double, 6> perCharacter{};  // chance of each character of that rarity, in percent
};

// Reads the "Chance" and "Each" columns of the rates panel; an error names what is missing.
std::optional<PublishedRates> readPublishedRates(const stage::Manifest& manifest, std::string& error);

}  // namespace app
