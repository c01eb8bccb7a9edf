// A full disk and a read-only data directory: the game plays on, says once that progress is not
// being saved, and the old save comes back intact once writing works again.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "game_process.h"
#include "private_mounts.h"
#include "report.h"

namespace {

namespace fs = std::filesystem;
using faults::Finished;
using faults::GameProcess;

constexpr const char* kNotSaved = "progress is not being saved";

// The pid keeps test processes that run side by side apart, and the removal clears what an earlier
// process with the same pid may have left.
fs::path freshDir(const std::string& name) {
  const fs::path dir =
      fs::path(testing::TempDir()) / ("quibblo-faults-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Writes zeros until the file system refuses, leaving about `spare` bytes free.
void fill(const fs::path& disk, std::size_t spare) {
  std::ofstream filler(disk / "filler", std::ios::binary);
  const std::vector<char> block(4096, 0);
  // Whole blocks go in while more than spare plus one block is free. For a spare of 12288 it goes
  // on above 16384 free bytes, so the last block still leaves more than 12288. Each flush hands
  // the block to the file system, so the next look at the free space counts it.
  while (fs::space(disk).available > spare + block.size() &&
         filler.write(block.data(), block.size()) && filler.flush()) {
  }
  // The block loop can stop with up to 4096 bytes free, so single bytes use up the rest when
  // nothing may remain.
  if (spare == 0)
    while (filler.write(block.data(), 1) && filler.flush()) {
    }
}

// Draws three times on a fresh save and returns what a start then loads.
nlohmann::json startASave(GameProcess& game) {
  const Finished first = game.run(faults::drawScript(3), 5);
  EXPECT_EQ(first.status, 0);
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_EQ(first.warnings.size(), 0u) << first.warnings.front();
  const nlohmann::json loaded = faults::savedPart(game.loadedState());
  // Three draws on an empty directory must load as three pulls; the later comparisons build on
  // this number.
  EXPECT_EQ(faults::sum(loaded["totalpulls"]), 3);
  return loaded;
}

void copySave(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const fs::directory_entry& e : fs::directory_iterator(from))
    fs::copy(e.path(), to / e.path().filename());
}

struct FullDiskCase {
  const char* name;
  std::size_t spare;  // bytes left free when play starts
};

class FullDisk : public testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, PlayGoesOnAndTheOldSaveComesBack) {
  // A machine that forbids private mounts skips the test instead of failing it.
  if (const std::string why = faults::enterPrivateMounts(); !why.empty()) GTEST_SKIP() << why;
  const fs::path root = freshDir(GetParam().name);
  // The good save is made on the ordinary disk, so its values do not depend on the small one.
  GameProcess good(root / "work-good", root / "good");
  const nlohmann::json before = startASave(good);

  const fs::path disk = root / "disk";
  fs::create_directories(disk);
  // The mount has to come before the copy, since it would hide anything already in the directory.
  // 256 KiB is room for 64 blocks of the filler.
  ASSERT_EQ(faults::mountTmpfs(disk.string(), 256 * 1024), "");
  copySave(root / "good", disk / "data");
  // The save is copied first, so it is whole before the space runs out.
  fill(disk, GetParam().spare);

  // The work directory stays outside the small disk, so the trace and the warnings can still be
  // written when that disk is full.
  GameProcess onFullDisk(root / "work-full", disk / "data");
  const Finished played = onFullDisk.run(faults::drawScript(8), 6);
  EXPECT_EQ(played.status, 0);
  EXPECT_EQ(played.count("draw"), 8) << "play stopped on the full disk";
  // Eight draws must give one warning, not one for each failed write.
  EXPECT_EQ(played.warningsContaining(kNotSaved), 1);

  // Removing the filler gives the space back, so from here on the same directory can be written
  // again.
  fs::remove(disk / "filler");
  Finished reload;
  const nlohmann::json after = faults::savedPart(onFullDisk.loadedState(&reload));
  EXPECT_EQ(reload.warnings.size(), 0u) << reload.warnings.front();
  EXPECT_EQ(after["accountx"], before["accountx"]);
  // The pull totals and the counts are separate fields of the save; equal sums show that neither
  // was stored without the other.
  EXPECT_EQ(faults::sum(after["totalpulls"]), faults::sum(after["c"]));
  // With no free byte nothing new can have been stored, so the save must be equal in full. With
  // some room, part of the eight draws may have been saved, so the total may grow but not shrink.
  if (GetParam().spare == 0)
    EXPECT_EQ(after, before) << "the save changed on a disk that could not be written";
  else
    EXPECT_GE(faults::sum(after["totalpulls"]), faults::sum(before["totalpulls"]));

  // Saving must pick up again without a warning, and the next start must find exactly these two
  // draws on top of what was loaded before.
  const Finished again = onFullDisk.run(faults::drawScript(2), 7);
  EXPECT_EQ(again.warningsContaining(kNotSaved), 0);
  EXPECT_EQ(faults::sum(faults::savedPart(onFullDisk.loadedState())["totalpulls"]),
            faults::sum(after["totalpulls"]) + 2);
  EXPECT_EQ(faults::unmount(disk.string()), "");
  faults::writeReport(std::string("full-disk-") + GetParam().name,
                      {{"draws", std::to_string(played.count("draw"))},
                       {"warnings", std::to_string(played.warningsContaining(kNotSaved))},
                       {"mounts", '"' + faults::privateMountsHow() + '"'},
                       {"result", HasFailure() ? "fault" : "ok"}});
  // Comes after the unmount, so the removal meets a plain directory and not a live mount.
  fs::remove_all(root);
}

// The case names become part of the test names, where GoogleTest takes only letters, digits and
// underscores; they also name the scratch directory and the report.
INSTANTIATE_TEST_SUITE_P(Faults, FullDisk,
                         testing::Values(FullDiskCase{"full_from_the_start", 0},
                                         FullDiskCase{"filling_up_in_play", 12 * 1024}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadOnlyDataDir, PlayGoesOnAndTheOldSaveComesBack) {
  if (const std::string why = faults::enterPrivateMounts(); !why.empty()) GTEST_SKIP() << why;
  const fs::path root = freshDir("read-only");
  GameProcess writable(root / "work-rw", root / "data");
  const nlohmann::json before = startASave(writable);

  fs::create_directories(root / "locked");
  // Both paths lead to the same files: the locked game reads the save made through root/data but
  // cannot change it.
  ASSERT_EQ(faults::bindReadOnly((root / "data").string(), (root / "locked").string()), "");
  GameProcess locked(root / "work-ro", root / "locked");
  const Finished played = locked.run(faults::drawScript(5), 6);
  EXPECT_EQ(played.status, 0);
  EXPECT_EQ(played.count("draw"), 5);
  EXPECT_EQ(played.warningsContaining(kNotSaved), 1);
  EXPECT_EQ(faults::savedPart(locked.loadedState()), before)
      << "a read-only start did not load the save";
  EXPECT_EQ(faults::unmount((root / "locked").string()), "");

  // Read through the writable path, the save must not show any of the five locked draws.
  EXPECT_EQ(faults::savedPart(writable.loadedState()), before);
  const Finished again = writable.run(faults::drawScript(2), 7);
  EXPECT_EQ(again.warningsContaining(kNotSaved), 0);
  // The three draws of the first save plus the two just made; the five of the locked run are not
  // among them.
  EXPECT_EQ(faults::sum(faults::savedPart(writable.loadedState())["totalpulls"]), 5);
  faults::writeReport("read-only",
                      {{"draws", std::to_string(played.count("draw"))},
                       {"warnings", std::to_string(played.warningsContaining(kNotSaved))},
                       {"mounts", '"' + faults::privateMountsHow() + '"'},
                       {"result", HasFailure() ? "fault" : "ok"}});
  fs::remove_all(root);
}

}  // namespace
