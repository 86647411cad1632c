// Views of bytes, and integers stored in either byte order.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

namespace kvcg {

using Bytes = std::span<const uint8_t>;
using MutableBytes = std::span<uint8_t>;

inline Bytes AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(Bytes bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

template <std::integral T>
constexpr T LoadLe(const uint8_t* field) {
  uint64_t value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) value |= uint64_t{field[i]} << (8 * i);
  return static_cast<T>(value);
}

template <std::integral T>
constexpr T LoadBe(const uint8_t* field) {
  uint64_t value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) value = value << 8 | field[i];
  return static_cast<T>(value);
}

// The stores name their width, as in StoreLe<uint16_t>(field, count), and keep the low bytes.
template <std::integral T>
constexpr void StoreLe(uint8_t* field, uint64_t value) {
  for (size_t i = 0; i < sizeof(T); ++i) field[i] = static_cast<uint8_t>(value >> (8 * i));
}

template <std::integral T>
constexpr void StoreBe(uint8_t* field, uint64_t value) {
  for (size_t i = 0; i < sizeof(T); ++i) {
    field[i] = static_cast<uint8_t>(value >> (8 * (sizeof(T) - 1 - i)));
  }
}

}  // namespace kvcg
