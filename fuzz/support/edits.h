// An input is a list of edits to a valid sample, one on each line of text:
//
//   sample set 0 2          start from the target's third sample
//   job.bin_ID set 0 531    give a value another number
//   lut u16 120 65535       overwrite two bytes of a block, at offset 120
//
// A target shows the edits each value and block before it uses it, packs it or sums it up. So a few
// short lines reach deep into large formats, and an input says what it does. Other lines are
// ignored.
#pragma once

#include <concepts>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/bytes.h"

namespace kvcg::fuzz {

using Block = std::vector<uint8_t>;

enum class Action {
  kSet,  // the only one for values; the others are for blocks
  kU8,
  kU16,
  kU32,
  kAdd,     // to one byte
  kNumber,  // replaces the next run of decimal digits
  kCut,     // ends the block at the offset
  kErase,   // this and the next three take a count of bytes
  kRepeat,
  kFill,  // with the byte at the offset
  kNoise,
};

struct Edit {
  std::string place;
  Action action;
  uint32_t offset;
  int64_t value;
};

std::vector<Edit> ParseEdits(std::string_view text);
std::string FormatEdits(std::span<const Edit> edits);

// What the mutator knows of a value or a block, from the last run that came by it.
struct Place {
  bool is_block = false;
  int64_t value = 0;  // before the edits; a block's size
  std::vector<int64_t> known_values;
};

// Names that begin alike up to a dot form a group. Every group is edited equally often.
using PlaceGroup = std::map<std::string, Place, std::less<>>;
std::map<std::string, PlaceGroup, std::less<>>& KnownPlaces();

class Edits {
 public:
  using Known = std::initializer_list<int64_t>;

  explicit Edits(std::span<const Edit> edits) : m_edits(edits) {}

  // `known` lists values that mean something, for the mutator to try.
  int64_t Value(std::string_view name, int64_t value, Known known = {});
  // These three stay within their bounds. Unedited, the last two give false and 0.
  int Between(std::string_view name, int value, int least, int most);
  bool Flag(std::string_view name) { return Choice(name, 2) != 0; }
  int Choice(std::string_view name, size_t count);

  template <std::integral T>
  void Vary(std::string_view name, T& value, Known known = {}) {
    value = static_cast<T>(Value(name, value, known));
  }
  template <class List>
  void VaryEach(const std::string& name, List&& values, Known known = {}) {
    int i = 0;
    for (auto& value : values) Vary(name + "." + std::to_string(i++), value, known);
  }

  // The result has no spare capacity, so that a sanitizer sees every overrun.
  Block Edited(std::string_view name, Bytes block);

  // For the choices of a call's pixels and the like, which need no line of their own.
  uint32_t Seed() { return static_cast<uint32_t>(Value("seed", 1)); }

 private:
  std::span<const Edit> m_edits;
};

// Varies a field under the name by which the target knows it.
#define KVCG_VARY(field, ...) edits.Vary(#field, field, {__VA_ARGS__})

}  // namespace kvcg::fuzz
