/*
 * Looks through converted input for pairs of neighbouring pixels of which one is full black and
 * the other full white, and overwrites the dot they share in each colour's line. DQMTextEnhance
 * decides whether the band qualifies and which colour is black; DQMTextEnhanceColor walks the
 * pairs. It changes finished dots, so binarising has to come first.
 */
#include "engine/halftone/text_enhance.h"

#include <cstdlib>
#include <cstring>

#include "engine/data/error_slot.h"

namespace kvcg {
namespace {

constexpr int kComponents = 3;
constexpr int kTwoBitsVariant4 = 0x42;  // a bit_per_color that the binariser itself refuses

// The sum of a pixel's components, as the conversion reads them.
int Brightness(const TextEnhanceSetup& setup, const void* const* components, size_t pixel) {
  const size_t element = pixel * setup.pixel_offset;
  int sum = 0;
  for (int c = 0; c < kComponents; ++c) {
    const auto* line = static_cast<const uint8_t*>(components[c]);
    if (setup.input_element_size == 1) {
      sum += line[element];
    } else {
      uint16_t value;
      // `pixel_offset` counts elements, hence the scaling to bytes. The copy avoids an unaligned
      // read, and only the high byte counts, so 0xFF00 is as white as 0xFFFF.
      std::memcpy(&value, line + element * sizeof(value), sizeof(value));
      sum += value >> 8;
    }
  }
  return sum;
}

bool IsEdge(const TextEnhanceSetup& setup, const void* const* components, int pixel) {
  const int step = Brightness(setup, components, pixel) - Brightness(setup, components, pixel + 1);
  // Sums run from 0 to 765, so only pure black beside pure white differs by 765, in either order;
  // a single component of 254 already rules the pair out.
  return std::abs(step) == kComponents * 255;
}

void PutDot(uint8_t* line, int x, DotCode code) {
  using Format = DotFormat<2>;
  if (line == nullptr) return;
  uint8_t& byte = line[x / Format::kPixelsPerByte];
  // Clears the old code and keeps the byte's other three pixels. For x = 5 the shift is 4, so a
  // medium dot sets 0x20 under the mask 0x30 in byte 1.
  byte = (byte & ~(Format::kCodeMask << Format::Shift(x))) | code << Format::Shift(x);
}

}  // namespace

bool IsTextEdge07Condition(const DQM_HALFTONE_INFO& halftone, const ClrMgr& colors) {
  const int bits = halftone.bit_per_color;
  const int inks = DQMGetOutputColorNum(colors);
  return halftone.h_expansion == DQM_EXPANSION_HALF &&
         (bits == 2 || bits == kTwoBitsSplit || bits == kTwoBitsVariant4) &&
         (inks == 1 || inks == 4 || inks == 5);
}

void DQMTextEnhance(const TextEnhanceSetup& setup, const BinarizeController& binarizer,
                    const InputBand& input, uint8_t* const* dot_lines) {
  Require(input.lines != nullptr && dot_lines != nullptr);
  if (setup.setting == kTextEnhanceOff || setup.mode != ColorCvtMode::kLut3D ||
      setup.element_size != 1) {
    return;
  }
  int black = DQMGetBnrzOutputColorOrder(binarizer, kInkBlack);
  if (black < 0) black = DQMGetBnrzOutputColorOrder(binarizer, kInkMatteBlack);
  // Without a black ink the edge is left alone, since the other colours would be emptied with
  // nothing put in their place.
  if (black < 0) return;
  DQMTextEnhanceColor(setup, input, dot_lines, DQMGetBnrzHalftoneColorNum(binarizer), black);
}

void DQMTextEnhanceColor(const TextEnhanceSetup& setup, const InputBand& input,
                         uint8_t* const* dot_lines, int color_count, int black) {
  // Steps by pairs and leaves out an odd last pixel: start 10 and count 5 give the pairs 10/11 and
  // 12/13, which share output pixels 5 and 6.
  for (int pixel = input.start; pixel + 1 < input.start + input.count; pixel += 2) {
    for (int line = 0; line < input.line_count; ++line) {
      if (!IsEdge(setup, input.lines + line * kComponents, pixel)) continue;
      Require(setup.setting == kTextEnhanceEdges);
      for (int color = 0; color < color_count; ++color) {
        // The other colours lose their dot, so that the edge is printed in black alone.
        PutDot(dot_lines[line * color_count + color], pixel / 2,
               color == black ? kMediumDot : kNoDot);
      }
    }
  }
}

}  // namespace kvcg
