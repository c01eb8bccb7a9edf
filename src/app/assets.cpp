/*
 * Settles on one assets folder and turns its text files into the data the game starts with.
 * findAssetsDir accepts a folder only when looksLikeAssets sees two marker files in it, and an
 * empty result means failure. loadAssets then reads each file through one AssetReader and stops at
 * the first fault, leaving the reason in `error`. Its sound list must be parsed before the
 * soundboard, which is parsed against it.
 */
#include "app/assets.h"

#include <cstdlib>
#include <filesystem>

#include "app/asset_reader.h"
#include "data/character_content.h"
#include "shell/art_check.h"
#include "shell/sound_catalogue.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// The error_code overloads make a missing or unreadable path count as "no" instead of throwing.
bool looksLikeAssets(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "art" / "manifest.json", ec) && fs::is_regular_file(dir / "characters.tsv", ec);
}

// Where /proc/self/exe cannot be read as a link, the current directory stands in for the program's
// own.
fs::path programDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path(ec) : exe.parent_path();
}

}  // namespace

std::string findAssetsDir(const std::string& option, std::string& error) {
  // A folder named outright is taken or refused here: a wrong one ends the search, so that a
  // mistyped path doesn't quietly load other assets.
  if (!option.empty()) {
    if (looksLikeAssets(option)) return option;
    error = "--assets " + option + ": no art/manifest.json and characters.tsv there";
    return {};
  }
  // A variable that is set but empty counts as not set.
  if (const char* env = std::getenv("QUIBBLO_ASSETS"); env && *env) {
    if (looksLikeAssets(env)) return env;
    error = std::string("QUIBBLO_ASSETS=") + env + ": no art/manifest.json and characters.tsv there";
    return {};
  }
  const fs::path here = programDir();
  for (const fs::path& candidate : {here / "assets", here / ".." / "share" / "quibblo" / "assets",
                                    fs::path(QUIBBLO_SOURCE_ASSETS)}) {
    // Normalising drops the "..": a program in /usr/bin gives /usr/share/quibblo/assets.
    if (looksLikeAssets(candidate)) return candidate.lexically_normal().string();
  }
  error = "cannot find the game's assets (tried next to the program, ../share/quibblo/assets and " +
          std::string(QUIBBLO_SOURCE_ASSETS) + "); use --assets DIR";
  return {};
}

std::optional<Assets> loadAssets(const std::string& dir, std::string& error) {
  const AssetReader reader(dir);
  std::string text;
  if (!reader.read("characters.tsv", text, error)) return std::nullopt;
  data::ContentResult characters = data::parseCharacterContent(text, reader.pathOf("characters.tsv"));
  if (!characters.error.empty()) {
    error = characters.error;
    return std::nullopt;
  }
  if (!reader.read("sounds.tsv", text, error)) return std::nullopt;
  game::SoundListResult sounds = game::parseSoundList(text, reader.pathOf("sounds.tsv"));
  if (!sounds.error.empty()) {
    error = sounds.error;
    return std::nullopt;
  }
  if (!reader.read("soundboard.tsv", text, error)) return std::nullopt;
  game::SoundboardResult soundboard =
      game::parseSoundboard(text, reader.pathOf("soundboard.tsv"), sounds.sounds);
  if (!soundboard.error.empty()) {
    error = soundboard.error;
    return std::nullopt;
  }
  // Declared outside the try block because the handler needs it too.
  const std::string manifestPath = reader.pathOf("art/manifest.json");
  if (!reader.read("art/manifest.json", text, error)) return std::nullopt;
  try {
    stage::Manifest manifest = stage::Manifest::parse(text, dir + "/art");
    if (const std::string fault = game::firstArtFault(manifest); !fault.empty()) {
      error = manifestPath + ": " + fault;
      return std::nullopt;
    }
    // The parsed lists are moved only here, once nothing reads them any more.
    return Assets{dir, std::move(manifest),
                  {std::move(characters.rows), std::move(sounds.sounds), std::move(soundboard.clips)}};
  } catch (const stage::ManifestError& e) {
    error = manifestPath + ": " + e.what();
    return std::nullopt;
  }
}

}  // namespace app
