#pragma once
// Tab-separated asset files, read line by line with their line numbers for error messages.

#include <string>
#include <string_view>
#include <vector>

#include "stage/excerpt.h"

namespace data {

class TsvLines {
 public:
  // A UTF-8 byte-order mark that an editor put in front is not part of the first line.
  explicit TsvLines(std::string_view text) : text_(text) {
    if (text_.starts_with(kByteOrderMark)) text_.remove_prefix(kByteOrderMark.size());
  }
  // The next line without its line end (LF or CRLF). Empty text still has one (empty) line; a final
  // newline ends the last line instead of starting another, and blank lines at the very end of the
  // file are not lines of it.
  bool next(std::string_view& line) {
    if (pos_ > text_.size() || (pos_ == text_.size() && number_ > 0)) return false;
    if (number_ > 0 && text_.find_first_not_of("\r\n", pos_) == std::string_view::npos) return false;
    auto end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    ++number_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
  }
  int lineNumber() const { return number_; }

 private:
  static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string_view text_;
  std::size_t pos_ = 0;
  int number_ = 0;
};

// A field quoted in a message is cut short, so a huge line cannot make a huge message.
inline std::string excerpt(std::string_view text) { return stage::excerpt(text); }

inline std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> out;
  for (std::size_t start = 0;;) {
    const auto tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string_view::npos ? line.npos : tab - start));
    if (tab == std::string_view::npos) return out;
    start = tab + 1;
  }
}

}  // namespace data
