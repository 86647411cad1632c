// Changes an input edit by edit, at the places that earlier runs have come by.
#include <algorithm>
#include <bit>
#include <random>

#include "fuzz/support/edits.h"

namespace kvcg::fuzz {
namespace {

// Serves as libFuzzer's mutation and crossover for inputs that are text lists of edits. Both hooks
// parse the text, let a Mutator seeded by libFuzzer change the list, and write it back within the
// size limit. New edits aim at KnownPlaces, which the target fills as it runs in the same process,
// so nothing can be added before a run has named a place. The constant stops growth: at 40 edits
// Mutate adds no more and Mix takes no more.
constexpr size_t kMostEdits = 40;

class Mutator {
 public:
  explicit Mutator(unsigned seed) : m_random(seed) {}

  // Of ten draws, 0 to 5 add an edit, 6 and 7 remove one, 8 and 9 change one; with 40 edits the
  // first six remove one too.
  void Mutate(std::vector<Edit>& edits) {
    const uint64_t draw = Below(10);
    if (edits.empty() || (draw < 6 && edits.size() < kMostEdits)) return Add(edits);
    const auto chosen = edits.begin() + Below(edits.size());
    if (draw < 8) {
      edits.erase(chosen);
    } else if (chosen->action != Action::kSet && OneIn(2)) {
      // Offsets are unsigned: 2 moved by -4 wraps to 4294967294, which Apply skips as past the
      // block.
      chosen->offset += Below(9) - 4;
    } else {
      chosen->value = Number(chosen->value);
    }
  }

  void Mix(std::vector<Edit>& edits, const std::vector<Edit>& others) {
    for (const Edit& edit : others) {
      if (edits.size() < kMostEdits && OneIn(2)) Put(edits, edit);
    }
  }

 private:
  uint64_t Below(uint64_t limit) { return limit > 0 ? m_random() % limit : 0; }
  bool OneIn(uint64_t count) { return Below(count) == 0; }
  const auto& AnyOf(const auto& list) { return *std::next(list.begin(), Below(list.size())); }

  // Small numbers are as likely as large ones.
  uint64_t AnyMagnitudeBelow(uint64_t limit) {
    // A limit of 1024 has bit width 11, so the bound is 2, 4, 8 and so on up to 1024, each drawn
    // alike but for 1024, which the cap makes twice as likely.
    return Below(std::min(limit, uint64_t{2} << Below(std::bit_width(limit))));
  }

  int64_t Number(uint64_t present) {
    constexpr std::array kWidths = {7, 8, 15, 16, 31, 31, 32};
    // clang-format off
    switch (Below(8)) {
      case 0:  return Below(3) - 1;
      case 1:  return Below(17);
      case 2:  return present + Below(9) - 4;
      case 3:  return present ^ uint64_t{1} << Below(32);
      case 4:  return (uint64_t{1} << AnyOf(kWidths)) - Below(3);
      case 5:  return AnyMagnitudeBelow(1024);
      case 6:  return -AnyMagnitudeBelow(OneIn(2) ? 256 : INT32_MAX);
      default: return AnyMagnitudeBelow(INT32_MAX);
    }
    // clang-format on
  }

  // Edits::Value obeys the last kSet of a place, so earlier ones would have no effect; block edits
  // add up and stay.
  static void Put(std::vector<Edit>& edits, const Edit& edit) {
    if (edit.action == Action::kSet) {
      std::erase_if(edits, [&](const Edit& other) { return other.place == edit.place; });
    }
    edits.push_back(edit);
  }

  void Add(std::vector<Edit>& edits) {
    if (KnownPlaces().empty()) return;
    const auto& [name, place] = AnyOf(AnyOf(KnownPlaces()).second);
    if (place.is_block) return Put(edits, BlockEdit(name, place.value));
    const bool known = !place.known_values.empty() && !OneIn(3);
    Put(edits, {name, Action::kSet, 0, known ? AnyOf(place.known_values) : Number(place.value)});
  }

  // Formats keep their counts and offsets near the start.
  Edit BlockEdit(const std::string& name, uint64_t size) {
    using enum Action;
    constexpr std::array kActions = {kU8,  kU8,     kU8,  kU8,    kU16,    kU16,  kU32,  kAdd,
                                     kAdd, kNumber, kCut, kErase, kRepeat, kFill, kNoise};
    const Action action = AnyOf(kActions);
    const auto offset = static_cast<uint32_t>(OneIn(2) ? Below(size) : AnyMagnitudeBelow(size));
    if (action == kAdd) return {name, action, offset, static_cast<int64_t>(Below(9) - 4)};
    // Relies on the order of Action: those before kCut take a number, the rest a count of 1 up to
    // the block's size.
    if (action < kCut) return {name, action, offset, Number(0)};
    return {name, action, offset, static_cast<int64_t>(1 + AnyMagnitudeBelow(size))};
  }

  std::mt19937_64 m_random;
};

size_t Write(std::vector<Edit> edits, MutableBytes out) {
  std::string text = FormatEdits(edits);
  for (; text.size() > out.size(); text = FormatEdits(edits)) edits.pop_back();
  // A blank line parses to no edits; out must have room for one byte.
  if (text.empty()) text = "\n";
  std::ranges::copy(text, out.begin());
  return text.size();
}

}  // namespace
}  // namespace kvcg::fuzz

using namespace kvcg;
using namespace kvcg::fuzz;

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned seed) {
  // ParseEdits copies what it needs, so Write may then overwrite the same buffer.
  std::vector<Edit> edits = ParseEdits(AsText(Bytes(data, size)));
  Mutator(seed).Mutate(edits);
  return Write(std::move(edits), {data, max_size});
}

extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* first, size_t first_size,
                                            const uint8_t* second, size_t second_size, uint8_t* out,
                                            size_t max_size, unsigned seed) {
  std::vector<Edit> edits = ParseEdits(AsText(Bytes(first, first_size)));
  Mutator(seed).Mix(edits, ParseEdits(AsText(Bytes(second, second_size))));
  return Write(std::move(edits), {out, max_size});
}
