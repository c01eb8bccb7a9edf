#pragma once
// Whether the files the game draws and plays are whole: every picture the art names, every sound
// of the list and the fonts. A cut-off file would otherwise be used as far as it goes with no word.

#include <string>
#include <vector>

#include "app/asset_reader.h"
#include "app/assets.h"

namespace app {

// In a browser the sound files arrive after the start: each is checked as it is decoded instead.
enum class SoundFiles { Here, ArriveLater };

// One line per damaged or missing file, naming it and what is wrong; empty when all are whole.
std::vector<std::string> damagedAssetFiles(const AssetReader& reader, const Assets& assets,
                                           SoundFiles sounds = SoundFiles::Here);

// What is wrong with one file's bytes, or "" when it looks whole.
std::string svgFault(const std::string& bytes);
std::string oggFault(const std::string& bytes);
std::string fontFault(const std::string& bytes);

}  // namespace app
