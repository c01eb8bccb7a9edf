#pragma once
// Tab-separated asset files, read line by line with their line numbers for error messages.

#include <string_view>
#include <vector>

namespace data {

class TsvLines {
 public:
  explicit TsvLines(std::string_view text) : text_(text) {}
  // The next line without its line end (LF or CRLF). Empty text still has one (empty) line; a final
  // newline ends the last line instead of starting another.
  bool next(std::string_view& line) {
    if (pos_ > text_.size() || (pos_ == text_.size() && number_ > 0)) return false;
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
  std::string_view text_;
  std::size_t pos_ = 0;
  int number_ = 0;
};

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
