// Short ways to write down test data.
#pragma once

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "platform/bytes.h"

namespace kvcg::test {

// Hex("1B 28 'REMOTE1' 00"): pairs of hexadecimal digits, and text between single quotes.
inline std::vector<uint8_t> Hex(std::string_view text) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'') {
      while (text.at(++i) != '\'') bytes.push_back(text[i]);
    } else if (!std::isspace(static_cast<unsigned char>(text[i]))) {
      bytes.push_back(std::stoi(std::string(text.substr(i++, 2)), nullptr, 16));
    }
  }
  return bytes;
}

inline std::vector<uint8_t> ToVector(Bytes bytes) { return {bytes.begin(), bytes.end()}; }

// The same numbers for the same seed, with every standard library.
class Random {
 public:
  explicit Random(uint32_t seed) : m_engine(seed) {}

  // From `low` to `high`, both included.
  int Between(int low, int high) { return low + static_cast<int>(m_engine() % (high - low + 1)); }
  bool OneIn(int chances) { return Between(1, chances) == 1; }

  std::vector<uint8_t> Noise(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(m_engine());
    return bytes;
  }

 private:
  std::mt19937 m_engine;
};

}  // namespace kvcg::test
