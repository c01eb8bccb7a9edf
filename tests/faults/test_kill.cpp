// The real program killed at random moments of a long play-through, a third of the time while
// another writer floods the same disk with synced writes: every save it leaves loads without a
// warning, agrees with itself and keeps every draw an earlier save had.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "game_process.h"
#include "report.h"

namespace {

namespace fs = std::filesystem;

// Keeps the disk busy: synced writes until told to stop.
class DiskFlood {
 public:
  // The thread starts inside the constructor and uses the file name and the stop flag at once, so
  // thread_ must stay the last member declared.
  explicit DiskFlood(const fs::path& file) : file_(file), thread_([this] { run(); }) {}
  // The thread is joined before the file is removed, so the writer cannot still be using it.
  ~DiskFlood() {
    stop_ = true;
    thread_.join();
    fs::remove(file_);
  }

 private:
  void run() {
    const int fd = open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::vector<char> block(256 * 1024, 'x');
    for (int i = 0; fd >= 0 && !stop_; ++i) {
      // Going back to the start every 16 blocks of 256 KiB keeps the file at 4 MiB while the
      // writing goes on.
      if (i % 16 == 0) lseek(fd, 0, SEEK_SET);
      if (write(fd, block.data(), block.size()) < 0) break;
      fdatasync(fd);
    }
    if (fd >= 0) close(fd);
  }
  fs::path file_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(Kill, NoKillLeavesASaveThatFailsToLoadOrDisagreesWithItself) {
  constexpr int kKills = 100;
  const fs::path root = fs::path(testing::TempDir()) / ("quibblo-kill-" + std::to_string(getpid()));
  fs::remove_all(root);
  faults::GameProcess game(root / "work", root / "data");
  // Far more draws than a run is expected to get through before the kill, which comes after 400 ms
  // or so at the latest.
  const std::string script = faults::drawScript(5000);
  // The fixed seed gives the same row of delays in each run of the test.
  std::mt19937 rng(15);
  std::uniform_int_distribution<int> delayMs(20, 400);
  std::int64_t lastPulls = 0;
  nlohmann::json account;
  int slowed = 0, withSave = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    {
      // The flood lives only in this block: it starts before the game and is gone before the probe
      // below loads the save. It runs for kills 0, 3, up to 99, which makes 34 of 100.
      std::unique_ptr<DiskFlood> flood;
      if (kill % 3 == 0) {
        flood = std::make_unique<DiskFlood>(root / "flood");
        ++slowed;
      }
      const pid_t pid = game.start(script, 100 + kill);
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
      // The signal is also accepted for a child that has ended but was not yet waited for, so only
      // the status of -1 below proves that the kill ended it. The :: is needed because the loop
      // variable hides the function.
      ASSERT_EQ(::kill(pid, SIGKILL), 0);
      EXPECT_EQ(game.wait(pid).status, -1) << "the game ended before it was killed";
    }
    faults::Finished probe;
    const nlohmann::json state = game.loadedState(&probe);
    ASSERT_EQ(probe.status, 0);
    ASSERT_EQ(probe.warnings.size(), 0u) << probe.warnings.front();
    const std::int64_t pulls = faults::sum(state["totalpulls"]);
    ASSERT_EQ(pulls, faults::sum(state["c"])) << "pull totals and counts disagree";
    // All runs share one data directory, so each goes on from the save the last one left and the
    // total may never fall.
    ASSERT_GE(pulls, lastPulls) << "saved draws were lost";
    if (pulls > 0) {
      ++withSave;
      // The first save with draws fixes the account that every later one must show.
      if (account.is_null()) account = state["accountx"];
      ASSERT_EQ(state["accountx"], account) << "the account was started anew";
    }
    lastPulls = pulls;
  }
  // Looks for set-aside files as well, in case a damaged save was replaced during a run whose
  // warnings the loop does not check.
  for (const fs::directory_entry& e : fs::directory_iterator(root / "data"))
    EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
  EXPECT_GT(withSave, kKills / 2) << "most kills came before anything was saved";
  faults::writeReport("kill", {{"kills", std::to_string(kKills)},
                               {"slowed", std::to_string(slowed)},
                               {"draws_saved", std::to_string(lastPulls)},
                               {"result", HasFailure() ? "fault" : "ok"}});
  fs::remove_all(root);
}

}  // namespace
