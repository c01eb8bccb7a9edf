// The program's answers to bad input: a clear message naming the fault, exit status 2, nothing lost.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "run_binary.h"

namespace fs = std::filesystem;

TEST(Program, WrongOptionsAndScriptLinesExitWithStatus2) {
  struct Case {
    std::string args, script, message;
  };
  const Case cases[] = {
      {"--fast", "", "unknown option \"--fast\""},
      {"--seed x", "", "--seed: \"x\""},
      {"", "ticks 5\njump\n", "script.txt:2: unknown command \"jump\""},
      {"", "click opening\nticks 40\nclick nowhere.button\n", "script.txt:3: no element \"nowhere.button\""},
      {"--assets /nonexistent", "", "--assets /nonexistent"},
      {"", "ticks 1000001\n", "script.txt:1: ticks needs a count from 0 to 1000000"},
      {"", "ticks 99999999999\n", "script.txt:1: ticks needs a count"},
      {"", "click opening\nticks 40\nclick revealx\n", "script.txt:3: element \"revealx\" shows nothing to hit"},
      {"", std::string(5000, 'x') + "\n", "script.txt:1: unknown command \"xxxxxxxxxx"},
      {"--script /tmp", "", "the script /tmp is a directory"},
      {"--trace /dev/full", "ticks 3\n", "cannot write the trace /dev/full"},
      {"", "ticks 1\nscreenshot /dev/full\n", "script.txt:2: cannot write screenshot /dev/full: No space left on device"},
  };
  for (const Case& c : cases) {
    const apptest::Run r = apptest::runQuibblo(c.args, c.script);
    EXPECT_EQ(r.status, 2) << c.args << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(std::string(100, 'x')), std::string::npos) << "a message quotes at most an excerpt";
  }
}

// A tap aimed at a covered or hidden element goes where a finger would land: the run goes on.
TEST(Program, InputOnACoveredElementGoesToWhatLiesThere) {
  const apptest::Run r = apptest::runQuibblo("", "click opening\nticks 40\nclick bgx.arrows\nstate\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("script.txt:3: element \"bgx.arrows\" is covered"), std::string::npos) << r.err;
}

TEST(Program, ASecondGameOnASaveInUseIsRefused) {
  const fs::path dir = fs::path(testing::TempDir()) / ("quibblo-lock-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const int fd = ::open((dir / "quibblo.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  const apptest::Run held = apptest::runQuibblo("--data-dir " + dir.string(), "ticks 1\n");
  EXPECT_EQ(held.status, 2);
  EXPECT_NE(held.err.find("is in use by another game"), std::string::npos) << held.err;
  ::close(fd);
  EXPECT_EQ(apptest::runQuibblo("--data-dir " + dir.string(), "ticks 1\n").status, 0);
  fs::remove_all(dir);
}

// A trace or screenshot aimed at a file of the save is refused: the save stays byte for byte.
TEST(Program, NothingIsWrittenOverTheSave) {
  const fs::path data = fs::path(testing::TempDir()) / ("quibblo-keep-" + std::to_string(::getpid()));
  fs::remove_all(data);
  const std::string args = "--seed 2 --data-dir " + data.string();
  ASSERT_EQ(apptest::runQuibblo(args, "click opening\nticks 40\npress gachabt\nticks 30\n").status, 0);
  const fs::path db = data / "quibblo.sqlite";
  const std::string saved = apptest::readFile(db);
  ASSERT_FALSE(saved.empty());
  std::ofstream(data / "quibblo.sqlite.aside-20260101T000000Z") << "an older save";
  struct Case {
    std::string args, script, message;
  };
  const Case cases[] = {
      {"--trace " + db.string(), "ticks 1\n", "will not write the trace to " + db.string() + ": it is a file of the save"},
      {"--trace " + (data / ".." / data.filename() / "quibblo.sqlite-wal").string(), "ticks 1\n", "will not write the trace"},
      {"--trace " + (data / "quibblo.sqlite.aside-20260101T000000Z").string(), "ticks 1\n", "will not write the trace"},
      {"", "ticks 1\nscreenshot " + db.string() + "\n", "script.txt:2: will not write the screenshot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args + c.script);
    const apptest::Run r = apptest::runQuibblo(args + " " + c.args, c.script);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(apptest::readFile(db) == saved);
  }
  EXPECT_EQ(apptest::readFile(data / "quibblo.sqlite.aside-20260101T000000Z"), "an older save");
  // A picture of its own name beside the save is no file of it.
  EXPECT_EQ(apptest::runQuibblo(args, "ticks 1\nscreenshot " + (data / "quibblo.sqlite.png").string() + "\n").status, 0);
  fs::remove_all(data);
}

// A trace aimed at the script it runs would replace it.
TEST(Program, TheTraceIsNotWrittenOverTheScript) {
  const fs::path dir = fs::path(testing::TempDir()) / ("quibblo-same-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "run.txt") << "ticks 2\n";
  const std::string same = (dir / "run.txt").string(), other = (dir / "." / "run.txt").string();
  const apptest::Run r = apptest::runQuibblo("--script " + same + " --trace " + other);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("will not write the trace to " + other + ": it is the script"), std::string::npos) << r.err;
  EXPECT_EQ(apptest::readFile(dir / "run.txt"), "ticks 2\n");
  fs::remove_all(dir);
}

// Files that cannot be opened are named with the reason.
TEST(Program, AScriptOrTraceThatCannotBeOpenedSaysWhy) {
  const apptest::Run script = apptest::runQuibblo("--script /nonexistent/s.txt");
  EXPECT_EQ(script.status, 2);
  EXPECT_NE(script.err.find("cannot read the script /nonexistent/s.txt: No such file or directory"), std::string::npos)
      << script.err;
  const apptest::Run trace = apptest::runQuibblo("--trace /nonexistent/t.jsonl", "ticks 1\n");
  EXPECT_EQ(trace.status, 2);
  EXPECT_NE(trace.err.find("cannot write the trace /nonexistent/t.jsonl: No such file or directory"), std::string::npos)
      << trace.err;
}

// Started without standard output or input, the program neither writes its trace into the first
// file it opens (the save's lock) nor runs an empty script as if all were well.
TEST(Program, AClosedStandardStreamIsNamedAndNothingIsWrittenIntoTheSave) {
  const fs::path dir = fs::path(testing::TempDir()) / ("quibblo-closed-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "script.txt") << "ticks 3\n";
  const std::string game = std::string(QUIBBLO_BINARY) + " --headless --data-dir " + (dir / "data").string();
  struct Case {
    std::string args, redirect, message;
  };
  const Case cases[] = {
      {"--trace - --script " + (dir / "script.txt").string(), ">&-", "cannot write the trace: standard output is closed"},
      {"--script -", "<&-", "cannot read the script: standard input is closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args + " " + c.redirect);
    const int raw = std::system((game + " " + c.args + " " + c.redirect + " 2> " + (dir / "err.txt").string()).c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
    EXPECT_NE(apptest::readFile(dir / "err.txt").find(c.message), std::string::npos) << apptest::readFile(dir / "err.txt");
  }
  // With only standard error closed, the run goes on, its trace goes where it was asked and its
  // note on the covered element goes nowhere.
  std::ofstream(dir / "covered.txt") << "click opening\nticks 40\nclick bgx.arrows\n";
  const int raw = std::system((game + " --trace " + (dir / "t.jsonl").string() + " --script " +
                               (dir / "covered.txt").string() + " 2>&- > /dev/null").c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0);
  EXPECT_NE(apptest::readFile(dir / "t.jsonl").find("\"ev\":\"exit\""), std::string::npos);
  EXPECT_EQ(apptest::readFile(dir / "data" / "quibblo.lock"), "");
  fs::remove_all(dir);
}

TEST(Program, HelpVersionAndTheExitEvent) {
  EXPECT_EQ(apptest::runQuibblo("--help").status, 0);
  EXPECT_EQ(apptest::runQuibblo("--version").status, 0);
  const apptest::Run r = apptest::runQuibblo("", "ticks 3\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto last = nlohmann::json::parse(r.trace.back());
  EXPECT_EQ(last["ev"], "exit");
  EXPECT_EQ(last["tick"], 3);
}

// A copy of the assets with one broken character row is refused before anything starts.
TEST(Program, AMalformedCharacterFileIsRefusedNamingLineAndField) {
  const fs::path assets = fs::path(testing::TempDir()) / ("quibblo-bad-assets-" + std::to_string(::getpid()));
  fs::remove_all(assets);
  fs::create_directories(assets);
  for (const char* entry : {"art", "sounds", "fonts", "sounds.tsv", "soundboard.tsv"})
    fs::create_symlink(fs::path(QUIBBLO_SOURCE_ASSETS) / entry, assets / entry);
  std::string text = apptest::readFile(fs::path(QUIBBLO_SOURCE_ASSETS) / "characters.tsv");
  const auto thirdRow = text.find('\n', text.find('\n', text.find('\n') + 1) + 1) + 1;
  text.insert(text.find('\t', text.find('\t', thirdRow) + 1), "=");  // into the name of line 4
  std::ofstream(assets / "characters.tsv") << text;
  const apptest::Run r = apptest::runQuibblo("--assets " + assets.string(), "ticks 1\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("characters.tsv:4: field \"name\""), std::string::npos) << r.err;
  EXPECT_TRUE(r.trace.empty()) << "refused before the game started";
  fs::remove_all(assets);
}

TEST(Program, StateMasksTheAccountSecrets) {
  const apptest::Run r = apptest::runQuibblo("--seed 3", "click opening\nticks 40\nstate\n");
  ASSERT_EQ(r.status, 0) << r.err;
  for (const std::string& line : r.trace) {
    const auto e = nlohmann::json::parse(line);
    if (e["ev"] != "state") continue;
    EXPECT_EQ(e["secretid"], "********");
    EXPECT_EQ(e["passx"], "********");
    EXPECT_EQ(e["friendid"].get<std::string>().size(), 7u);
    EXPECT_EQ(e["c"].size(), 400u);
    EXPECT_EQ(e["totalpulls"].size(), 6u);
    return;
  }
  ADD_FAILURE() << "no state event";
}

// The pool sizes carry the rarity inside their names, total1stars to total6stars, so they are
// six fields rather than a family.
// A trace read through a pipe whose reader has gone: the run says so and ends with status 2, as on
// a full disk, rather than being ended by the signal without a word.
TEST(Program, ATraceWhoseReaderHasGoneEndsTheRunWithAMessage) {
  const fs::path dir = fs::path(testing::TempDir()) / ("quibblo-pipe-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string script = "click opening\n";
  for (int i = 0; i < 100; ++i) script += "ticks 1\nstate\n";  // far more than a pipe holds
  std::ofstream(dir / "script.txt") << script;
  // The reader ends at once: the lines the pipe cannot hold fail to be written.
  const std::string command = "( " + std::string(QUIBBLO_BINARY) + " --headless --data-dir " +
                              (dir / "data").string() + " --script " + (dir / "script.txt").string() +
                              " --trace - 2> " + (dir / "err.txt").string() + "; echo $? > " +
                              (dir / "status.txt").string() + " ) | true";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(apptest::readFile(dir / "status.txt"), "2\n");
  const std::string err = apptest::readFile(dir / "err.txt");
  EXPECT_NE(err.find("cannot write the trace to standard output: Broken pipe"), std::string::npos) << err;
  fs::remove_all(dir);
}

TEST(Program, StateNamesThePoolSizesOneByOne) {
  const apptest::Run r = apptest::runQuibblo("--seed 3", "click opening\nticks 40\nstate\n");
  ASSERT_EQ(r.status, 0) << r.err;
  for (const std::string& line : r.trace) {
    const auto e = nlohmann::json::parse(line);
    if (e["ev"] != "state") continue;
    const int sizes[] = {25, 25, 20, 20, 20, 10};
    for (int rarity = 1; rarity <= 6; ++rarity)
      EXPECT_EQ(e.value("total" + std::to_string(rarity) + "stars", -1), sizes[rarity - 1]) << rarity;
    EXPECT_EQ(e["voices"], nlohmann::json({53, 44, 44, 47, 39, 26}));
    return;
  }
  ADD_FAILURE() << "no state event";
}

// Settings changed and then left through the exit question are not saved: the next start shows
// them as the last reveal stored them.
TEST(Program, TheExitQuestionLeavesTheLastSaveAsItWas) {
  const fs::path data = fs::path(testing::TempDir()) / ("quibblo-exit-" + std::to_string(::getpid()));
  fs::remove_all(data);
  const std::string args = "--seed 4 --data-dir " + data.string();
  const apptest::Run first = apptest::runQuibblo(
      args, "click opening\nticks 40\npress gachabt\nticks 30\nclick bottombar.optionsbt\nclick bgmbt\n"
            "click voicesbt\nclick exitbt\nclick resetdata.yesbt2\n");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(nlohmann::json::parse(first.trace.back())["code"], 0);
  const apptest::Run second = apptest::runQuibblo(args, "click opening\nticks 40\nstate\n");
  ASSERT_EQ(second.status, 0) << second.err;
  bool seen = false;
  for (const std::string& line : second.trace) {
    const auto e = nlohmann::json::parse(line);
    if (e["ev"] != "state") continue;
    seen = true;
    EXPECT_EQ(e["mutemusic"], 1);
    EXPECT_EQ(e["mutevoices"], 1);
    int pulls = 0;
    for (const auto& n : e["totalpulls"]) pulls += n.get<int>();
    EXPECT_EQ(pulls, 1) << "the draw before was saved";
  }
  EXPECT_TRUE(seen);
  fs::remove_all(data);
}

namespace {

// A copy of the shipped assets (links to the files) whose art manifest `spoil` changes.
fs::path assetsWithManifest(const std::string& name, const std::function<void(nlohmann::json&)>& spoil) {
  const fs::path source(QUIBBLO_SOURCE_ASSETS);
  const fs::path assets = fs::path(testing::TempDir()) / ("quibblo-art-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(assets);
  fs::create_directories(assets / "art");
  for (const auto& entry : fs::directory_iterator(source))
    if (entry.path().filename() != "art") fs::create_symlink(entry.path(), assets / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(source / "art"))
    if (entry.path().filename() != "manifest.json") fs::create_symlink(entry.path(), assets / "art" / entry.path().filename());
  nlohmann::json manifest = nlohmann::json::parse(apptest::readFile(source / "art" / "manifest.json"));
  spoil(manifest);
  std::ofstream(assets / "art" / "manifest.json") << manifest.dump();
  return assets;
}

nlohmann::json& mainElement(nlohmann::json& m, const std::string& name) {
  for (nlohmann::json& e : m["symbols"][m["main"].get<std::string>()]["elements"])
    if (e.value("name", "") == name) return e;
  throw std::runtime_error("no element " + name);
}

}  // namespace

// Artwork the game cannot play with is refused before anything starts, naming the file and fault.
TEST(Program, ArtThatLacksWhatTheGameAddressesIsRefused) {
  struct Case {
    const char* name;
    std::function<void(nlohmann::json&)> spoil;
    const char* message;
  };
  const auto mainSymbol = [](nlohmann::json& m) -> nlohmann::json& { return m["symbols"][m["main"].get<std::string>()]; };
  const Case cases[] = {
      {"no-home", [&](nlohmann::json& m) { mainSymbol(m)["labels"].erase("home"); },
       "no screen label \"home\""},
      {"no-summon", [](nlohmann::json& m) { mainElement(m, "gachabt")["name"] = "gachabutton"; },
       "screen \"home\": \"gachabt\": no element"},
      {"no-reveal", [](nlohmann::json& m) { mainElement(m, "revealx")["name"] = "reveal"; },
       "\"revealx\": no element"},
      {"labels-array", [&](nlohmann::json& m) { mainSymbol(m)["labels"] = nlohmann::json::array({"home"}); },
       "\"labels\" must be an object"},
      {"name-number", [](nlohmann::json& m) { mainElement(m, "pullsbt")["name"] = 5; },
       "\"name\" must be a string"},
      {"self", [&](nlohmann::json& m) {
         const std::string symbol = mainElement(m, "gachabt")["symbol"];
         m["symbols"][symbol]["elements"].push_back({{"symbol", symbol}});
       }, "contains itself"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path assets = assetsWithManifest(c.name, c.spoil);
    const apptest::Run r = apptest::runQuibblo("--assets " + assets.string(), "ticks 1\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find((assets / "art" / "manifest.json").string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(r.trace.empty()) << "refused before the game started";
    fs::remove_all(assets);
  }
}
