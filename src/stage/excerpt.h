#pragma once
// A word of the input as a message quotes it: cut short when long, with control characters shown
// as \xNN so that a binary file quoted in a message cannot steer the terminal.

#include <string>
#include <string_view>

namespace stage {

std::string excerpt(std::string_view word);
std::string quotedExcerpt(std::string_view word);  // with its double quotes

}  // namespace stage
