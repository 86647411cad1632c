/*
 * Counts dots per ink and dot size in two independent ways, so that a test can hold one against
 * the other. DotsAskedFor works from the picture's pixels and the sample tables, PrintedDots from
 * the blocks of a page that was read back. Both take an area in picture pixels and scale it to
 * dots.
 */
#include "tests/end_to_end/coverage.h"

#include <algorithm>

#include "tools/resource/sample_engine.h"

namespace kvcg::test {
namespace {

// The position here is the ink index in DotCounts, so the order must stay C, M, Y, K.
constexpr int kPrinterColors[] = {0x02, 0x01, 0x04, 0x00};  // C, M, Y, K
constexpr double kFullRate = 4080;

// One component is light, so white 255 gives no ink and 0 gives black 255; four components are ink
// levels already.
std::vector<int> InkLevels(Bytes pixel) {
  if (pixel.size() == 1) return {0, 0, 0, 255 - pixel[0]};
  const std::vector<int> components(pixel.begin(), pixel.end());
  return pixel.size() == 3 ? tools::SampleInks(components) : components;
}

}  // namespace

DotCounts DotsAskedFor(const tools::Image& picture, const RECT& area, POINT scale, int bits) {
  // Counting pixels by level first means that the rates are looked up once a level, not once a
  // pixel.
  std::array<std::array<int, 256>, 4> pixels_at_level{};
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const Bytes pixel = picture.Row(y).subspan(x * picture.channels, picture.channels);
      for (int ink = 0; const int level : InkLevels(pixel)) ++pixels_at_level[ink++][level];
    }
  }

  DotCounts counts{};
  for (int level = 0; level < 256; ++level) {
    const std::vector<int> rates = tools::SampleDotRates(bits, level);
    for (size_t ink = 0; ink < counts.size(); ++ink) {
      // At a scale of 2 by 2, ten pixels of one level offer 40 places.
      const int places = pixels_at_level[ink][level] * scale.x * scale.y;
      for (size_t size = 0; size < rates.size(); ++size) {
        counts[ink][size] += places * (rates[size] / kFullRate);
      }
    }
  }
  return counts;
}

PrintedDots::PrintedDots(const tools::DotPage& page) : m_blocks(page.blocks) {}

// Each dot that a block fires counts, so that a place printed twice counts twice.
DotCounts PrintedDots::Within(const RECT& area, POINT scale) const {
  DotCounts counts{};
  for (const tools::DotBlock& block : m_blocks) {
    const auto ink = std::ranges::find(kPrinterColors, block.color) - std::begin(kPrinterColors);
    if (ink == std::ssize(kPrinterColors)) continue;
    for (int line = 0; line < block.lines; ++line) {
      const int64_t y = block.y + line;
      // The 64-bit product keeps a bound of INT32_MAX from overflowing.
      if (y < int64_t{area.top} * scale.y || y >= int64_t{area.bottom} * scale.y) continue;
      for (int column = 0; column < block.width(); ++column) {
        const int64_t x = block.x + column;
        if (x < int64_t{area.left} * scale.x || x >= int64_t{area.right} * scale.x) continue;
        // Zero means no dot, so size 1 goes to index 0.
        if (const int size = block.Dot(column, line)) ++counts[ink][size - 1];
      }
    }
  }
  return counts;
}

}  // namespace kvcg::test
