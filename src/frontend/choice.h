// A named choice of a print option.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "frontend/ascii.h"

namespace kvcg::frontend {

// The value of an option that has no choice, or one that is not known.
inline constexpr int32_t kNoChoice = -1;

// A name that is put together at compile time; one that does not fit does not compile.
class ChoiceName {
 public:
  constexpr ChoiceName() = default;
  constexpr ChoiceName(const char* text) { Append(text); }

  constexpr ChoiceName& Append(std::string_view text) {
    for (const char c : text) m_text[m_length++] = c;
    m_text[m_length] = '\0';
    return *this;
  }
  constexpr ChoiceName& Append(int number) {
    if (number >= 10) Append(number / 10);
    return Append(std::string_view("0123456789").substr(number % 10, 1));
  }

  constexpr const char* c_str() const { return m_text.data(); }
  constexpr std::string_view view() const { return {m_text.data(), m_length}; }

 private:
  std::array<char, 23> m_text{};
  uint8_t m_length = 0;
};

struct Choice {
  ChoiceName name;
  int32_t value = kNoChoice;
};

constexpr int32_t ww_find_symbol_value(std::span<const Choice> choices, std::string_view name) {
  for (const Choice& choice : choices) {
    if (EqualsIgnoringCase(choice.name.view(), name)) return choice.value;
  }
  return kNoChoice;
}

// The first row of a parameter table that has this key, or null.
template <class Row, size_t kRows>
constexpr const Row* resource_select_from(const Row (&table)[kRows], int32_t key) {
  const Row* row = std::ranges::find(table, key, &Row::key);
  return row != std::end(table) ? row : nullptr;
}

}  // namespace kvcg::frontend
