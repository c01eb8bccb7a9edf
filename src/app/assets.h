#pragma once
// Finding the assets folder and loading what the game is given at start. Any fault is reported
// before a window opens.

#include <optional>
#include <string>

#include "shell/game_state.h"
#include "stage/manifest.h"

namespace app {

// --assets, QUIBBLO_ASSETS, next to the program, the installed share folder, the source tree.
std::string findAssetsDir(const std::string& option, std::string& error);

struct Assets {
  std::string dir;
  stage::Manifest manifest;
  game::GameContent content;
};

std::optional<Assets> loadAssets(const std::string& dir, std::string& error);

}  // namespace app
