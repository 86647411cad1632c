/*
 * Checks a caller's input band against its instance and turns it into a view that has two lines in
 * every case. CheckInputData must pass first, since GetInputData follows the pointer arrays
 * without any test of its own.
 */
#include "engine/convert/band_source.h"

#include <algorithm>

namespace kvcg {
namespace {

template <class T>
bool AllPresent(const T* const* pointers, int count) {
  return pointers != nullptr && std::find(pointers, pointers + count, nullptr) == pointers + count;
}

}  // namespace

bool CheckInputData(const InputLayout& layout, const InputBand& input, int required) {
  if (input.start < 0 || input.count < 0) return false;
  // The sum is taken in 64 bits, so that a huge start and count cannot wrap past the test.
  if (int64_t{input.start} + input.count > layout.h_size_max) return false;
  if (IsReduction(layout.scale) && (input.start % 2 != 0 || input.count % 2 != 0)) return false;
  if (input.line_count != 1 && input.line_count != 2) return false;
  return AllPresent(input.lines, required * input.line_count) &&
         (!layout.has_intents() || AllPresent(input.intents, input.line_count));
}

BandSource GetInputData(const InputLayout& layout, const InputBand& input, int components) {
  BandSource source{layout, components, input.start, input.start + input.count};
  for (int line = 0; line < 2; ++line) {
    const int given = std::min(line, input.line_count - 1);
    for (int c = 0; c < components; ++c) {
      source.lines[line][c] = static_cast<const uint8_t*>(input.lines[given * components + c]);
    }
    if (layout.has_intents()) source.intents[line] = input.intents[given];
  }
  return source;
}

bool IsVExpansion(const BandSource& source) {
  return source.lines[0] == source.lines[1] && source.intents[0] == source.intents[1];
}

}  // namespace kvcg
