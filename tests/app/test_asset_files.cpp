// Cut-off pictures, sounds and fonts are found and named, the whole shipped ones pass.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/asset_files.h"
#include "app/asset_reader.h"
#include "app/assets.h"
#include "run_binary.h"

namespace fs = std::filesystem;

namespace {

// Returns an empty string when the file cannot be opened, so callers check the size or content
// before cutting pieces from it.
std::string shipped(const std::string& relative) {
  return apptest::readFile(fs::path(QUIBBLO_SOURCE_ASSETS) / relative);
}

// A fresh assets folder of links to the shipped files, with an empty sounds folder.
fs::path linkedAssetsWithoutSounds(const std::string& tag) {
  // The links below store this path as it is, so it has to be absolute: a relative one would be
  // resolved from the new folder.
  const fs::path source(QUIBBLO_SOURCE_ASSETS);
  const fs::path assets = fs::path(testing::TempDir()) / ("quibblo-" + tag + "-" + std::to_string(::getpid()));
  // A process id can come round again, so leftovers of an earlier run are cleared first; creating
  // a link over an existing one would throw.
  fs::remove_all(assets);
  fs::create_directories(assets / "sounds");
  // Only the top level is linked, so "fonts" is a single link to the shipped folder. The sounds
  // folder is a real one, which lets a test fill it without touching the shipped files.
  for (const auto& entry : fs::directory_iterator(source))
    if (entry.path().filename() != "sounds") fs::create_symlink(entry.path(), assets / entry.path().filename());
  return assets;
}

}  // namespace

TEST(AssetFiles, CutOffFilesAreFoundAndWholeOnesPass) {
  const std::string ogg = shipped("sounds/clickxx.ogg");
  const std::string font = shipped("fonts/Comfortaa-Regular.ttf");
  const std::string svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>\n";
  // Makes sure the cuts below land inside the sound; with fewer than 10 bytes, size() - 10 would
  // wrap round to a huge number.
  ASSERT_GT(ogg.size(), 200u);
  struct Case {
    const char* name;
    // A plain function pointer, so one table can drive the picture, sound and font checks alike.
    std::string (*check)(const std::string&);
    std::string bytes;
    const char* fault;  // "" when whole
  };
  // The picture ends in "</svg>" and a line feed, 7 characters, so dropping 8 also takes the ">"
  // of "<rect/>". The sound is cut at two depths: near its end, and after 40 bytes, where the
  // message must name page 1.
  const Case cases[] = {
      {"whole picture", app::svgFault, svg, ""},
      {"picture cut off", app::svgFault, svg.substr(0, svg.size() - 8), "cut off"},
      {"not a picture", app::svgFault, "hello", "not an SVG"},
      {"whole sound", app::oggFault, ogg, ""},
      {"sound cut mid-page", app::oggFault, ogg.substr(0, ogg.size() - 10), "cut off in page"},
      {"sound cut in a header", app::oggFault, ogg.substr(0, 40), "cut off in page 1"},
      {"sound with junk after", app::oggFault, ogg + "OggS", "after the end"},
      {"empty sound", app::oggFault, "", "empty"},
      {"not a sound", app::oggFault, std::string(100, 'x'), "not an Ogg file"},
      {"whole font", app::fontFault, font, ""},
      {"font cut off", app::fontFault, font.substr(0, font.size() / 2), "cut off"},
      {"not a font", app::fontFault, "<html></html>", "not a font"},
  };
  for (const Case& c : cases) {
    const std::string fault = c.check(c.bytes);
    // A whole file must give exactly the empty string, while for a damaged one it is enough that
    // the message contains the phrase.
    if (*c.fault == '\0') EXPECT_EQ(fault, "") << c.name;
    else EXPECT_NE(fault.find(c.fault), std::string::npos) << c.name << ": " << fault;
  }
}

// The sound whose last page is lost looks whole page by page: only the missing end tells.
TEST(AssetFiles, ASoundThatLostItsLastPagesIsCutOff) {
  const std::string ogg = shipped("sounds/clickxx.ogg");
  // Every Ogg page opens with "OggS", so the last occurrence marks where the last page starts.
  // Cutting there leaves complete pages only, and the fault has to come from the missing
  // end-of-stream mark.
  const auto lastPage = ogg.rfind("OggS");
  ASSERT_NE(lastPage, std::string::npos);
  EXPECT_NE(app::oggFault(ogg.substr(0, lastPage)).find("does not end the stream"), std::string::npos);
}

// A device or a named pipe in place of an asset file is refused at once: neither is read without
// end nor waited on.
TEST(AssetFiles, ADeviceOrAPipeInPlaceOfAnAssetIsRefused) {
  const fs::path dir = fs::path(testing::TempDir()) / ("quibblo-special-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Reading this link to its end would never finish, and opening the pipe below for reading would
  // wait for a writer. A reader that opened first and asked later would hang here instead of
  // failing.
  fs::create_symlink("/dev/zero", dir / "characters.tsv");
  ASSERT_EQ(::mkfifo((dir / "sounds.tsv").c_str(), 0644), 0);
  const app::AssetReader reader(dir.string());
  for (const char* name : {"characters.tsv", "sounds.tsv"}) {
    SCOPED_TRACE(name);
    std::string bytes, error;
    EXPECT_FALSE(reader.read(name, bytes, error));
    EXPECT_EQ(error, "cannot read \"" + (dir / name).string() + "\": it is not a regular file");
  }
  // Removes the link and the pipe; the device behind the link is not followed.
  fs::remove_all(dir);
}

TEST(AssetFiles, CheckAssetsNamesEachDamagedFileAndExitsWithStatus2) {
  const fs::path source(QUIBBLO_SOURCE_ASSETS);
  const fs::path assets = linkedAssetsWithoutSounds("damaged");
  // The sound to be damaged is left out on purpose. If it were linked too, the write below would
  // go through the link and cut the shipped file itself.
  for (const auto& entry : fs::directory_iterator(source / "sounds"))
    if (entry.path().filename() != "clickxx.ogg") fs::create_symlink(entry.path(), assets / "sounds" / entry.path().filename());
  const std::string ogg = shipped("sounds/clickxx.ogg");
  // The unnamed stream is closed at the end of this statement, so the half file is complete on
  // disk before the program starts.
  std::ofstream(assets / "sounds" / "clickxx.ogg", std::ios::binary) << ogg.substr(0, ogg.size() / 2);

  const apptest::Run damaged = apptest::runQuibblo("--check-assets --assets " + assets.string());
  EXPECT_EQ(damaged.status, 2);
  EXPECT_NE(damaged.err.find((assets / "sounds" / "clickxx.ogg").string() + ": it is cut off"), std::string::npos)
      << damaged.err;
  // Guards against a check that reports everything: an intact sound must not appear in the output.
  EXPECT_EQ(damaged.err.find("dovi1star"), std::string::npos) << "only the damaged file is named";
  fs::remove_all(assets);
}

// In a browser the sounds come after the start: their absence then is no fault, the rest still is.
TEST(AssetFiles, SoundsThatArriveLaterAreNotMissedButThePicturesStillCount) {
  const fs::path assets = linkedAssetsWithoutSounds("late");
  std::string error;
  const std::optional<app::Assets> loaded = app::loadAssets(assets.string(), error);
  ASSERT_TRUE(loaded) << error;
  const app::AssetReader reader(assets.string());

  // A set, because several entries may share one file and the report is expected to name each file
  // once.
  std::set<std::string> sounds;
  for (const game::SoundEntry& s : loaded->content.sounds) sounds.insert(s.asset);
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(app::damagedAssetFiles(reader, *loaded).size(), sounds.size()) << "every sound is missing";
  EXPECT_TRUE(app::damagedAssetFiles(reader, *loaded, app::SoundFiles::ArriveLater).empty());

  // Deletes just the link to the fonts folder. The sounds are still absent at this point, so the
  // two names expected below must both come from the fonts.
  fs::remove(assets / "fonts");
  const std::vector<std::string> later = app::damagedAssetFiles(reader, *loaded, app::SoundFiles::ArriveLater);
  ASSERT_EQ(later.size(), 2u);
  EXPECT_NE(later[0].find("Comfortaa"), std::string::npos) << later[0];
  fs::remove_all(assets);
}
