/*
 * Checks how program arguments and script text are turned into options and commands, and what is
 * said when they are wrong. Good input is compared field by field; bad input goes through tables
 * that pair it with a fragment of the expected message. Most script tests wrap a string in a
 * stream, while the last two feed the parser from stream buffers of their own, to watch how much
 * it reads and how it takes a failing source. Throughout, a script with an error must yield no
 * commands, so that half a script is not run.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/command_line.h"
#include "app/script.h"

using app::parseCommandLine;

namespace {

// Lets the tests pass plain text. The name given here is what error messages put before the line
// number, as in "s:2:".
app::ScriptResult parseScript(const std::string& text, std::string_view name) {
  std::istringstream in(text);
  return app::parseScript(in, name);
}

}  // namespace

TEST(CommandLine, ReadsEveryOption) {
  // The lone "-" after --script is kept as a value and not mistaken for an option.
  const auto r = parseCommandLine({"--headless", "--windowed", "--data-dir", "/tmp/d", "--script", "-",
                                   "--trace", "t.jsonl", "--seed", "42", "--assets", "a", "--ads", "demo-fail"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless && r.options.windowed);
  EXPECT_EQ(r.options.dataDir, "/tmp/d");
  EXPECT_EQ(r.options.script, "-");
  EXPECT_EQ(r.options.trace, "t.jsonl");
  EXPECT_EQ(r.options.seed, 42u);
  EXPECT_EQ(r.options.assets, "a");
  EXPECT_EQ(r.options.ads, app::AdsMode::DemoFail);
}

TEST(CommandLine, WrongOptionsAreNamed) {
  // Each message needs only to contain the second text. "-3" is taken as the seed's value and
  // refused as a number, while a word starting with two dashes counts as the next option, so the
  // value before it is reported as left out. The too-large seed has 20 nines, above the 64-bit
  // maximum of 18446744073709551615.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--fast"}, "unknown option \"--fast\""},
      {{"--seed"}, "--seed needs a number"},
      {{"--seed", "-3"}, "\"-3\" is not a non-negative integer"},
      {{"--seed", "12x"}, "\"12x\""},
      {{"--ads", "lots"}, "\"lots\" is not none, demo or demo-fail"},
      {{"--data-dir"}, "--data-dir needs a directory"},
      {{"--script", ""}, "--script needs a file"},
      {{"--seed", "99999999999999999999"}, "\"99999999999999999999\" is too large; the largest seed is 18446744073709551615"},
      // A value left out: the next option is not taken for a folder or a file.
      {{"--data-dir", "--headless"}, "--data-dir needs a directory before \"--headless\""},
      {{"--script", "--trace", "-"}, "--script needs a file or - before \"--trace\""},
      {{"--trace", "--seed", "1"}, "--trace needs a file or - before \"--seed\""},
      {{"--fast", "--fast"}, "unknown option \"--fast\""},
      // What a check or an audit would leave undone is refused rather than dropped.
      {{"--check-assets", "--audit-rates", "10"}, "options --check-assets and --audit-rates are two different runs"},
      {{"--audit-rates", "10", "--trace", "-"}, "option --audit-rates plays no game"},
  };
  for (const auto& [args, expected] : cases) {
    const auto r = parseCommandLine(args);
    EXPECT_NE(r.error.find(expected), std::string::npos) << r.error;
  }
}

TEST(CommandLine, AFlagGivenTwiceAndAValueThatStartsWithOneDashAreTaken) {
  const auto r = parseCommandLine({"--headless", "--headless", "--script", "-", "--trace", "-x.jsonl"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.script, "-");
  EXPECT_EQ(r.options.trace, "-x.jsonl");
  // Repeating a flag changes nothing, so unlike a repeated option with a value it earns no note.
  EXPECT_TRUE(r.notes.empty());
}

TEST(CommandLine, AnOptionGivenTwiceTakesTheLastValueWithANote) {
  const auto r = parseCommandLine({"--seed", "1", "--data-dir", "a", "--seed", "2", "--data-dir", "b"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.seed, 2u);
  EXPECT_EQ(r.options.dataDir, "b");
  // One note for each repeated option, quoting the value that won, so the user can see which of
  // the two is in force.
  EXPECT_EQ(r.notes, (std::vector<std::string>{"option --seed is given twice; the last one, \"2\", is taken",
                                               "option --data-dir is given twice; the last one, \"b\", is taken"}));
}

TEST(Script, ParsesCommandsAndSkipsComments) {
  const auto r = parseScript("# boot\nticks 30\n\nclick bottombar.optionsbt  # go\ntap 10 20.5\n"
                             "focus lost\nkey back down\nstate\nscreenshot home.png\ntap -1.5e1 +3\nquit\n",
                             "s");
  ASSERT_EQ(r.error, "");
  // Eleven lines of text give nine commands: the comment line and the blank one are dropped, and
  // the remark after the click is cut off.
  ASSERT_EQ(r.commands.size(), 9u);
  EXPECT_EQ(r.commands[0].count, 30);
  EXPECT_EQ(r.commands[1].argument, "bottombar.optionsbt");
  EXPECT_EQ(r.commands[1].line, 4);
  EXPECT_DOUBLE_EQ(r.commands[2].y, 20.5);
  EXPECT_TRUE(r.commands[4].down);
  EXPECT_EQ(r.commands[6].argument, "home.png");
  // Exponents and a leading plus are accepted: -1.5e1 is -15 and +3 is 3.
  EXPECT_DOUBLE_EQ(r.commands[7].x, -15);
  EXPECT_DOUBLE_EQ(r.commands[7].y, 3);
}

// Editors that save with a byte order mark and CRLF line ends: the script reads the same.
TEST(Script, AByteOrderMarkAndCrlfLineEndsAreTakenAsPlainText) {
  // A hex escape runs on as long as hex digits follow. The "t" of ticks ends it; a command
  // starting with a letter from a to f would have to stand in a separate literal.
  const auto r = parseScript("\xEF\xBB\xBFticks 3\r\nclick gachabt\r\n", "s");
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.commands.size(), 2u);
  EXPECT_EQ(r.commands[0].count, 3);
  // An exact match, so a carriage return left at the end of the word would fail here.
  EXPECT_EQ(r.commands[1].argument, "gachabt");
  EXPECT_NE(parseScript("ticks 3\n\xEF\xBB\xBFticks 3\n", "s").error, "") << "a mark only opens a file";
}

TEST(Script, BadLinesAreNamed) {
  // The tap lines hold what common number parsers let through: nan, inf, hexadecimal, and 1e999,
  // which is too large for a double. None of them is a usable stage position.
  const std::pair<const char*, const char*> cases[] = {
      {"ticks\n", "s:1: ticks needs a count"},
      {"ticks 3\nticks -1\n", "s:2: ticks needs a count"},
      {"dance\n", "s:1: unknown command \"dance\""},
      {"press\n", "s:1: press needs one element path"},
      {"tap 1\n", "s:1: tap needs stage coordinates"},
      {"tap nan 5\n", "s:1: tap needs stage coordinates"},
      {"tap 5 -inf\n", "s:1: tap needs stage coordinates"},
      {"tap 5 inf\n", "s:1: tap needs stage coordinates"},
      {"tap 1e999 5\n", "s:1: tap needs stage coordinates"},
      {"tap 0x10 5\n", "s:1: tap needs stage coordinates"},
      {"tap 1 2 3\n", "s:1: tap needs stage coordinates"},
      {"ticks abc\n", "s:1: ticks needs a count"},
      {"focus away\n", "s:1: focus needs lost or regained"},
      {"key home down\n", "s:1: key \"home\" is not back, menu or other"},
      {"state now\n", "s:1: state takes no arguments"},
      {"adfail banner\n", "s:1: adfail takes no arguments"},
      // Quoted words are cut short, and control characters cannot reach the terminal as they are.
      {"key kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk down\n", "s:1: key \"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...\" is not back, menu or other"},
      {"\x1b[2Jticks 3\n", "s:1: unknown command \"\\x1B[2Jticks\""},
  };
  for (const auto& [text, expected] : cases) {
    const auto r = parseScript(text, "s");
    EXPECT_NE(r.error.find(expected), std::string::npos) << r.error;
    EXPECT_TRUE(r.commands.empty());
  }
}

// A file with no end of line (/dev/zero) is refused at its first line, not read into memory whole.
TEST(Script, ALineTooLongIsRefusedWithoutReadingItAll) {
  class EndlessZeros final : public std::streambuf {
   public:
    // Counts the bytes given to the parser, which is how the test learns how far it read.
    std::size_t handedOut = 0;

   protected:
    // A megabyte stands for endless: enough to tell reading all from reading a line's worth.
    int_type underflow() override {
      // 256 blocks of 4096 bytes make 1048576. The end is there so that a parser without a limit
      // fails the test instead of running on.
      if (handedOut >= 256 * sizeof zeros_) return traits_type::eof();
      handedOut += sizeof zeros_;
      setg(zeros_, zeros_, zeros_ + sizeof zeros_);
      // The contract is to return the first character now available, here a zero byte, which is
      // distinct from the end-of-file value.
      return 0;
    }

   private:
    char zeros_[4096] = {};
  } zeros;
  std::istream in(&zeros);
  const auto r = app::parseScript(in, "s");
  EXPECT_EQ(r.error, "s:1: the line is longer than 8192 characters");
  // The limit of 8192 characters fills exactly two blocks, and the character that breaks it is the
  // first of the third, so 12288 bytes are the most that may be needed.
  EXPECT_LE(zeros.handedOut, 3u * 4096);
  // The other side of the limit: a line of 16 + 4096 + 4 = 4116 characters, with a long path, is
  // still accepted.
  const auto fits = parseScript("ticks 1\nscreenshot /tmp/" + std::string(4096, 'p') + ".png\n", "s");
  EXPECT_EQ(fits.error, "");
  EXPECT_EQ(fits.commands.size(), 2u);
}

// A disk that fails halfway through the script: what was read is not run as if it were all.
TEST(Script, AReadErrorPartWayIsRefused) {
  class FailsAfterText final : public std::streambuf {
   public:
    explicit FailsAfterText(std::string text) : text_(std::move(text)) {
      // The pointers must be taken from the member after the move, since a short string may keep
      // its characters inside the object itself.
      setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

   protected:
    // Called once the text is used up. The stream's reading functions catch the exception and set
    // badbit, so the parser sees a broken stream rather than an ordinary end of file.
    int_type underflow() override { throw std::ios_base::failure("input/output error"); }

   private:
    std::string text_;
  } disk("ticks 3\nclick gachabt\n");
  std::istream in(&disk);
  const auto r = app::parseScript(in, "s");
  EXPECT_EQ(r.error, "cannot read the script s past line 2");
  // Both lines read before the failure were valid commands, and they are dropped all the same.
  EXPECT_TRUE(r.commands.empty());
}
