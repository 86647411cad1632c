// Creation of the band record and addressing of its lines.
#include "engine/data/intermediate_data.h"

#include "engine/data/error_slot.h"

namespace kvcg {
namespace {

constexpr int kLines = 2;
constexpr int kPixelGroup = 8;
// Kilometres at any resolution, and small enough for positions to be doubled in an int.
constexpr int64_t kMaxWidth = 1 << 26;

size_t StoredLine(const IntermediateData& band, int line) { return band.v_expansion ? 0 : line; }

template <class T>
T* InkLine(const IntermediateData& band, Vector<T>& buffer, int ink, int line) {
  if (buffer.empty() || ink < 0 || ink >= band.ink_count || line < 0 || line >= kLines) {
    return nullptr;
  }
  const size_t stored = StoredLine(band, line);
  return band.valid[ink][stored] ? &buffer[(kLines * ink + stored) * band.stride] : nullptr;
}

}  // namespace

IntermediateData DQMCreateIntermediateData(int ink_count, int64_t width, int element_size,
                                           bool has_intent, const InkFlags& direct_ink_off,
                                           int clear_position, Heap& heap) {
  Require(ink_count > 0 && ink_count <= kMaxOutputInks && width > 0 && width <= kMaxWidth);
  Require(element_size == 1 || element_size == 2);
  // Adding a whole group leaves a spare pixel even when the width is a multiple of 8: 15 gives 16,
  // and 16 gives 24.
  const int stride = static_cast<int>(width / kPixelGroup + 1) * kPixelGroup;
  const size_t plane = static_cast<size_t>(stride) * kLines;

  IntermediateData band{
      .ink_count = ink_count,
      .stride = stride,
      .element_size = element_size,
      .inks = Vector<uint8_t>(element_size == 1 ? plane * ink_count : 0, heap),
      .inks16 = Vector<uint16_t>(element_size == 2 ? plane * ink_count : 0, heap),
      .intents = Vector<uint8_t>(has_intent ? plane : 0, heap),
      .clear_position = clear_position,
  };
  for (int ink = 0; ink < ink_count; ++ink) {
    band.valid[ink] = {true, true};
    band.direct_ink_off[ink] = direct_ink_off[ink];
  }
  return band;
}

bool DQMSetWritingArea(IntermediateData& band, int start, int end) {
  // `end` is exclusive and may therefore equal the stride.
  if (start < 0 || start > end || end > band.stride) return false;
  band.written_start = start;
  band.written_end = end;
  return true;
}

bool DQMSetValidInput(IntermediateData& band, const void* const* input_lines, int lines) {
  if (input_lines == nullptr || lines < 1 || lines > kLines) return false;
  for (int line = 0; line < kLines; ++line) {
    for (int ink = 0; ink < band.ink_count; ++ink) {
      // With one line given, the first test keeps the pointers of a second line from being read
      // and marks that line absent.
      band.valid[ink][line] = line < lines && input_lines[line * band.ink_count + ink] != nullptr;
    }
  }
  return true;
}

uint8_t* DQMGetInkQuantityBuf(IntermediateData& band, int ink, int line) {
  return InkLine(band, band.inks, ink, line);
}

uint16_t* DQMGetInkQuantityBuf16(IntermediateData& band, int ink, int line) {
  return InkLine(band, band.inks16, ink, line);
}

uint8_t* DQMGetIntentBuf(IntermediateData& band, int line) {
  if (band.intents.empty() || line < 0 || line >= kLines) return nullptr;
  return &band.intents[StoredLine(band, line) * band.stride];
}

}  // namespace kvcg
