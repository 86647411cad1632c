// Reading, writing and applying edits.
#include "fuzz/support/edits.h"

#include <algorithm>
#include <array>
#include <random>
#include <sstream>

namespace kvcg::fuzz {
namespace {

// In the order of Action.
constexpr std::array<std::string_view, 11> kActionNames = {
    "set", "u8", "u16", "u32", "add", "number", "cut", "erase", "repeat", "fill", "noise"};

// Caps the bytes that one erase, repeat, fill or noise edit covers, so a repeat grows a block by
// at most 4096.
constexpr int64_t kLongestRun = 4096;

template <class Map>
auto& Entry(Map& map, std::string_view key) {
  // The maps compare with std::less<>, so a known key is found without building a std::string.
  const auto found = map.find(key);
  return found != map.end() ? found->second : map[std::string(key)];
}

// Creates the place on first use: "job.bin_ID" goes into the group "job" under its full name, and
// a name without a dot is its own group.
Place& PlaceOf(std::string_view name) {
  return Entry(Entry(KnownPlaces(), name.substr(0, name.find('.'))), name);
}

// Low byte first, and cut off at the block's end: 258 in two bytes writes 2, then 1.
void Overwrite(MutableBytes rest, size_t width, uint64_t value) {
  for (size_t i = 0; i < std::min(width, rest.size()); ++i) rest[i] = value >> 8 * i;
}

// The new number may be longer or shorter than the old: 7 turns "x12y" into "x7y". With no digit
// from there on, it is appended to the block.
void ReplaceNumber(Block& block, Block::iterator from, int64_t value) {
  const auto is_digit = [](uint8_t c) { return c >= '0' && c <= '9'; };
  const auto first = std::find_if(from, block.end(), is_digit);
  const std::string digits = std::to_string(value);
  block.insert(block.erase(first, std::find_if_not(first, block.end(), is_digit)), digits.begin(),
               digits.end());
}

void Apply(const Edit& edit, Block& block) {
  // This also covers the empty block, so at can be read below.
  if (edit.offset >= block.size()) return;
  const auto at = block.begin() + edit.offset;
  const MutableBytes rest(at, block.end());
  // A negative value gives an empty run, and a large one stops at the block's end or the cap.
  const auto end = at + std::clamp<int64_t>(edit.value, 0, std::min(std::ssize(rest), kLongestRun));
  switch (edit.action) {
    case Action::kSet:
      return;
    case Action::kU8:
      return Overwrite(rest, 1, edit.value);
    case Action::kU16:
      return Overwrite(rest, 2, edit.value);
    case Action::kU32:
      return Overwrite(rest, 4, edit.value);
    case Action::kAdd:
      return Overwrite(rest, 1, *at + static_cast<uint64_t>(edit.value));
    case Action::kNumber:
      return ReplaceNumber(block, at, edit.value);
    case Action::kCut:
      return block.resize(edit.offset);
    case Action::kErase:
      block.erase(at, end);
      return;
    case Action::kRepeat: {
      // Copied first, since insert may not take a range from its own vector.
      const Block run(at, end);
      block.insert(at, run.begin(), run.end());
      return;
    }
    case Action::kFill:
      return std::fill(at, end, uint8_t{*at});
    case Action::kNoise:
      // Seeded by offset and length, so the same input makes the same noise again.
      return std::generate(at, end, std::minstd_rand(edit.offset + (end - at)));
  }
}

}  // namespace

std::vector<Edit> ParseEdits(std::string_view text) {
  std::vector<Edit> edits;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    Edit edit{};
    std::string action;
    // A line with fewer than four fields, or without numbers in the last two, is skipped.
    if (!(std::istringstream(line) >> edit.place >> action >> edit.offset >> edit.value)) continue;
    const auto* name = std::ranges::find(kActionNames, action);
    if (name == kActionNames.end()) continue;
    edit.action = static_cast<Action>(name - kActionNames.begin());
    edits.push_back(std::move(edit));
  }
  return edits;
}

std::string FormatEdits(std::span<const Edit> edits) {
  std::ostringstream text;
  for (const Edit& edit : edits) {
    text << edit.place << ' ' << kActionNames[static_cast<int>(edit.action)] << ' ' << edit.offset
         << ' ' << edit.value << '\n';
  }
  return text.str();
}

std::map<std::string, PlaceGroup, std::less<>>& KnownPlaces() {
  static std::map<std::string, PlaceGroup, std::less<>> groups;
  return groups;
}

int64_t Edits::Value(std::string_view name, int64_t value, Known known) {
  Place& place = PlaceOf(name);
  place.value = value;
  if (place.known_values.empty()) place.known_values = known;
  for (const Edit& edit : m_edits) {
    // The loop runs on after a match, so the last edit of a place wins.
    if (edit.action == Action::kSet && edit.place == name) value = edit.value;
  }
  return value;
}

int Edits::Between(std::string_view name, int value, int least, int most) {
  return static_cast<int>(std::clamp<int64_t>(Value(name, value, {least, most}), least, most));
}

int Edits::Choice(std::string_view name, size_t count) {
  std::vector<int64_t>& known = PlaceOf(name).known_values;
  while (known.size() < count) known.push_back(std::ssize(known));
  // Unsigned, so a negative edit stays in range: -1 with a count of 8 gives 7. The count must not
  // be 0.
  return static_cast<int>(static_cast<uint64_t>(Value(name, 0)) % count);
}

Block Edits::Edited(std::string_view name, Bytes block) {
  PlaceOf(name) = {.is_block = true, .value = std::ssize(block), .known_values = {}};
  Block edited(block.begin(), block.end());
  // Applied in order, so a later offset counts in the block as the earlier edits left it.
  for (const Edit& edit : m_edits) {
    if (edit.place == name) Apply(edit, edited);
  }
  edited.shrink_to_fit();
  return edited;
}

}  // namespace kvcg::fuzz
