// Lists of numbers for the logs.
#pragma once

#include <string>
#include <string_view>

namespace kvcg {

std::string NumberList(const auto& numbers, std::string_view separator) {
  std::string text;
  for (const auto number : numbers) {
    if (!text.empty()) text += separator;
    text += std::to_string(number);
  }
  return text;
}

}  // namespace kvcg
