#include "app/script.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <sstream>

#include "stage/excerpt.h"

namespace app {

namespace {

std::vector<std::string> words(std::string_view line) {
  std::istringstream in{std::string(line)};
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

template <class T>
bool number(const std::string& s, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    // Decimal only: strtod alone would also take "nan", "inf" and hexadecimal, which name no
    // point of the stage. strtod, not from_chars: not every standard library reads doubles with
    // from_chars yet.
    if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    char* end = nullptr;
    out = T(std::strtod(s.c_str(), &end));
    return end == s.c_str() + s.size() && std::isfinite(out);
  } else {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
  }
}


// Reads up to the next newline, but never more than one character past `most`: a file with no
// newline at all (/dev/zero) must not be held whole. False at the end of the input.
bool readLine(std::istream& in, std::string& text, std::size_t most) {
  text.clear();
  for (std::istream::int_type c; (c = in.get()) != std::istream::traits_type::eof();) {
    if (c == '\n') return true;
    text.push_back(static_cast<char>(c));
    if (text.size() > most) return true;
  }
  return !text.empty();
}

}  // namespace

// A script is read a line at a time: a long one is never held whole beside its commands.
ScriptResult parseScript(std::istream& in, std::string_view name) {
  ScriptResult r;
  int lineNo = 0;
  for (std::string text; readLine(in, text, kMaxLineLength);) {
    std::string_view line = text;
    ++lineNo;
    if (text.size() > kMaxLineLength) {
      r.commands.clear();
      r.error = std::string(name) + ":" + std::to_string(lineNo) + ": the line is longer than " +
                std::to_string(kMaxLineLength) + " characters";
      return r;
    }
    // The byte order mark some editors open a file with is not part of the first command.
    if (lineNo == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const auto w = words(line);
    if (w.empty()) continue;
    auto fail = [&](const std::string& what) {
      r.commands.clear();
      r.error = std::string(name) + ":" + std::to_string(lineNo) + ": " + what;
      return r;
    };
    Command c;
    c.kind = Command::Kind::Quit;
    c.line = lineNo;
    const std::string& verb = w[0];
    const std::size_t args = w.size() - 1;
    if (verb == "ticks") {
      if (args != 1 || !number(w[1], c.count) || c.count < 0 || c.count > kMaxTicks)
        return fail("ticks needs a count from 0 to " + std::to_string(kMaxTicks));
      c.kind = Command::Kind::Ticks;
    } else if (verb == "press" || verb == "release" || verb == "click") {
      if (args != 1) return fail(verb + " needs one element path, like bottombar.optionsbt");
      c.kind = verb == "press" ? Command::Kind::Press : verb == "release" ? Command::Kind::Release : Command::Kind::Click;
      c.argument = w[1];
    } else if (verb == "tap") {
      if (args != 2 || !number(w[1], c.x) || !number(w[2], c.y)) return fail("tap needs stage coordinates X Y");
      c.kind = Command::Kind::Tap;
    } else if (verb == "focus") {
      if (args != 1 || (w[1] != "lost" && w[1] != "regained")) return fail("focus needs lost or regained");
      c.kind = w[1] == "lost" ? Command::Kind::FocusLost : Command::Kind::FocusRegained;
    } else if (verb == "key") {
      if (args != 2 || (w[2] != "down" && w[2] != "up")) return fail("key needs a key name and down or up");
      if (w[1] != "back" && w[1] != "menu" && w[1] != "other") return fail("key " + stage::quotedExcerpt(w[1]) + " is not back, menu or other");
      c.kind = Command::Kind::Key;
      c.argument = w[1];
      c.down = w[2] == "down";
    } else if (verb == "adfail") {
      if (args != 0) return fail("adfail takes no arguments");
      c.kind = Command::Kind::AdFail;
    } else if (verb == "state" || verb == "tree" || verb == "quit") {
      if (args != 0) return fail(verb + " takes no arguments");
      c.kind = verb == "state" ? Command::Kind::State : verb == "tree" ? Command::Kind::Tree : Command::Kind::Quit;
    } else if (verb == "screenshot") {
      if (args != 1) return fail("screenshot needs a file name");
      c.kind = Command::Kind::Screenshot;
      c.argument = w[1];
    } else {
      return fail("unknown command " + stage::quotedExcerpt(verb));
    }
    r.commands.push_back(c);
  }
  if (in.bad()) {
    r.commands.clear();
    r.error = "cannot read the script " + std::string(name) + " past line " + std::to_string(lineNo);
  }
  return r;
}

}  // namespace app
