// Ink sets, LUTs and input lines for the conversion tests.
#pragma once

#include <cstring>
#include <numeric>
#include <vector>

#include "engine/data/clr_mgr.h"
#include "engine/data/input_band.h"
#include "engine/data/qrsl2_data.h"
#include "tests/convert/model.h"
#include "tests/support/data.h"

namespace kvcg::test {

// Every ink is a LUT ink; the last is white.
inline ClrMgr InkSet(int count) {
  // iota numbers the row from 0 and the last of the count inks is then overwritten: InkSet(4)
  // gives 0, 1, 2, white, and InkSet(1) white alone. The count must be at least 1.
  InkRow inks{count};
  std::iota(inks.values.begin(), inks.values.end(), 0);
  inks.values[count - 1] = kInkWhite;
  return {inks, {}, {}, inks, inks, inks};
}

// Neighbouring nodes have nothing in common, so any wrong lookup shows.
inline void FillWithNoise(Vector<uint32_t>& words, size_t count, uint32_t seed) {
  words.resize(count);
  for (uint32_t& word : words) {
    // With an odd multiplier and an odd increment the lowest bit of the seed merely alternates, so
    // higher bits are folded into each word. The shift binds tighter than the xor.
    seed = seed * 1664525 + 1013904223;
    word = seed ^ seed >> 15;
  }
}

// Two different LUTs, with different tables.
inline QRSL2Data NoisyData(int components, int inks) {
  const int points = components == 3 ? 64 : 32;
  // One node for each combination of points: 64 to the power 3 is 1 << 18, and 32 to the power 4
  // is 1 << 20.
  const size_t nodes = components == 3 ? 1 << 18 : 1 << 20;
  QRSL2Data data;
  for (int intent = 0; intent < 2; ++intent) {
    QRSL2LutColorData lut(SystemHeap());
    FillWithNoise(lut.nodes, nodes * DQMGetLutUnitSizeU32(inks), intent + 1);
    // The second LUT gets no pre-table. Model::Average likewise reads the one in luts[0] for
    // pixels of either LUT.
    if (intent == 0) lut.pre_table = DQMGetPreTable(points, components);
    lut.decode = DQMGetDbgDecTable({180 - 50 * intent, 100});
    lut.encode = DQMGetDbgEncTable({180 - 50 * intent, 100});
    // Gives {120, 255, 150, 255} and {160, 255, 90, 255}. Model::Hold reads entries 0 and 2, which
    // differ between the LUTs, so limits taken from the wrong one can show.
    lut.pattern_dither_upper = {120u + 40 * intent, 255, 150u - 60 * intent, 255};
    data.intents[intent].lut = {components == 3 ? LutType::k3D : LutType::k4D, std::move(lut)};
  }
  return data;
}

// Runs of one colour, slow ramps, noise around the flat limit, blank paper and plain noise.
inline std::array<Line, 2> Picture(Random& random, int components, int width, bool intents) {
  // Repeated entries weight the draw. 1, 5, 0x11 and 0x41 leave 1 modulo 4 and pick the second
  // LUT; 4 and 5 carry the user colour bit.
  constexpr int kIntents[] = {0, 0, 0, 1, 1, 2, 3, 4, 5, 0x10, 0x11, 0x41};
  // On a steady colour, noise of 14 puts two pixels up to 28 apart, just over the 25 that
  // Model::IsFlat accepts, while 4 keeps them within 8.
  constexpr int kNoise[] = {0, 0, 1, 4, 14, 255};
  std::array<Line, 2> lines;
  while (std::ssize(lines[0]) < width) {
    const bool blank = random.OneIn(5);
    const int noise = kNoise[random.Between(0, 5)];
    const int drift = random.OneIn(3) ? 6 : 0;
    const int intent = kIntents[random.Between(0, 11)];
    std::vector<int> color(components);
    // A blank run starts at or below zero, at -7 for noise 14, so the clamp turns many samples
    // into 0 and leaves some specks.
    for (int& c : color) c = blank ? -noise / 2 : random.Between(0, 255);
    for (int run = random.Between(1, 24); run > 0 && std::ssize(lines[0]) < width; --run) {
      // Both lines share the drifting colour, and noise is then drawn for each sample. The colour
      // itself is not clamped, so a ramp can pass 255 and go on as a solid stretch.
      for (int& c : color) c += random.Between(-drift, 2 * drift);
      for (Line& line : lines) {
        Pixel& pixel = line.emplace_back();
        for (int c : color)
          pixel.c.push_back(std::clamp(c + random.Between(-noise, noise), 0, 255));
        if (intents) pixel.intent = random.OneIn(12) ? kIntents[random.Between(0, 11)] : intent;
      }
    }
  }
  return lines;
}

// How pixels lie in memory.
struct Packing {
  int element_size = 1;
  int pixel_offset = 1;  // 1 gives planes; more gives interleaved components, the last one first
  // 0 leaves a single intent byte for the line, which each pixel overwrites in turn.
  int intent_offset = 0;
};

// The lines in blocks that end with their last element, so that a sanitizer sees any overrun.
class PackedInput {
 public:
  // Needs at least one line and one pixel, and the same width and component count in each line,
  // because the sizes are taken from the first.
  PackedInput(std::span<const Line> lines, Packing packing) {
    const size_t width = lines[0].size();
    const size_t components = lines[0][0].c.size();
    const size_t size = packing.element_size;
    const size_t plane = packing.pixel_offset == 1 ? width : 1;
    m_image = {static_cast<int>(components), packing.element_size, packing.pixel_offset,
               packing.intent_offset, static_cast<int>(width)};
    for (const Line& line : lines) {
      // Padding after the last sample is left out: three interleaved components, width 4 and
      // offset 4 take 2 + 12 + 1 = 15 elements, not 16.
      const size_t elements = (components - 1) * plane + (width - 1) * packing.pixel_offset + 1;
      // Growing m_blocks moves the inner vectors but not their bytes, so the stored pointers stay
      // valid.
      uint8_t* const block = m_blocks.emplace_back(elements * size, 0xA5).data();
      for (size_t c = 0; c < components; ++c) {
        // Components lie in reverse: with three planes of width 4, component 0 starts at element 8
        // and component 2 at 0. m_lines still lists component 0 first.
        uint8_t* const first = block + (components - 1 - c) * plane * size;
        // The sample goes into the last byte of its element, the high one of a little-endian
        // 16-bit value; the other byte keeps 0xA5.
        for (size_t x = 0; x < width; ++x)
          first[(x * packing.pixel_offset + 1) * size - 1] = line[x].c[c];
        m_lines.push_back(first);
      }
      uint8_t* const intents =
          m_blocks.emplace_back((width - 1) * packing.intent_offset + 1).data();
      for (size_t x = 0; x < width; ++x) intents[x * packing.intent_offset] = line[x].intent;
      m_intents.push_back(intents);
    }
  }

  const DQM_IMAGE_INFO& image() const { return m_image; }
  // The result points into this object, which must outlive it.
  InputBand Band(int start, int count, int y = 0) const {
    return {m_lines.data(), m_intents.data(), count, start, static_cast<int>(m_intents.size()), y};
  }

 private:
  DQM_IMAGE_INFO m_image;
  std::vector<std::vector<uint8_t>> m_blocks;
  std::vector<const void*> m_lines;
  std::vector<const uint8_t*> m_intents;
};

inline constexpr uint8_t kUnwritten = 0xEE;

inline IntermediateData BandFor(const DQM_IMAGE_INFO& image, int inks, int scale,
                                int clear_position = -1) {
  // Half width rounds up, so 7 pixels need 4 positions; at scale 2 they need 14.
  const int width =
      scale == DQM_EXPANSION_HALF ? (image.h_size_max + 1) / 2 : image.h_size_max * scale;
  IntermediateData band = DQMCreateIntermediateData(inks, width, 1, image.intent_offset > 0, {},
                                                    clear_position, SystemHeap());
  std::fill(band.inks.begin(), band.inks.end(), kUnwritten);
  std::fill(band.intents.begin(), band.intents.end(), kUnwritten);
  return band;
}

inline std::vector<int> InkLine(IntermediateData& band, int ink, int line, int count) {
  const uint8_t* first = DQMGetInkQuantityBuf(band, ink, line);
  return {first, first + count};
}

}  // namespace kvcg::test
