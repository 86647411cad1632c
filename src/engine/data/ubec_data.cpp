// A block's thresholds are sorted, so its dots at any level are known from three counts.
#include "engine/data/ubec_data.h"

#include <algorithm>
#include <bit>

#include "engine/data/error_slot.h"
#include "engine/data/sml_builder.h"

namespace kvcg {
namespace {

// Builds the tables that turn an ink value into the dots of a whole dither block. For each block
// and each of 32 steps, the thresholds below the level of each dot size are counted, and the
// counts select a combination in post_decode, which therefore has to be complete before encode and
// pre_decode are filled. Halftone colours with the same dither and equal levels share one set,
// found through set_of_color. Creation requires a single dither area and a LUT with an encode
// table.
constexpr int kErrUBECAreas = 7551;
constexpr int kErrUBECNoGamma = 7651;
constexpr int kDotCodes = 3;

int PlacesOf(const UBECDthData& dither) { return dither.block_width * dither.block_height; }

Vector<uint8_t> CreateOrderTable(const UBECDthData& dither, Heap& heap) {
  const size_t places = PlacesOf(dither);
  // The number of places must be a power of two for this to be the width of a rank. 8 places take
  // 3 bits each; 16 places take 4 and fill the 64 bits.
  const int bits = std::countr_zero(places);
  const size_t blocks = dither.orders.size() / places;
  Vector<uint8_t> table(blocks * sizeof(uint64_t), heap);
  for (size_t block = 0; block < blocks; ++block) {
    uint64_t packed = 0;
    for (size_t place = 0; place < places; ++place) {
      // Place 0 has the lowest bits: with 8 places, rank 5 at place 2 goes in as 5 << 6.
      packed |= uint64_t{dither.orders[block * places + place] % places} << bits * place;
    }
    StoreLe<uint64_t>(&table[block * sizeof(uint64_t)], packed);
  }
  return table;
}

// A digit 1 for each of the first `count` places.
uint32_t Ones(size_t count) { return static_cast<uint32_t>(((uint64_t{1} << 2 * count) - 1) / 3); }

// Lists each way to share the places among three dot sizes, the rest staying empty. Entry 0 is the
// block without dots.
Vector<uint32_t> CreatePostDecodeTable(int places, Heap& heap) {
  Vector<uint32_t> table(heap);
  for (int large = 0; large <= places; ++large) {
    for (int medium = 0; large + medium <= places; ++medium) {
      for (int small = 0; large + medium + small <= places; ++small) {
        // The sums stack up to digit 3 for large, 2 for medium and 1 for small dots. One of each
        // gives 21 + 5 + 1 = 27, in base 4 the digits 123.
        table.push_back(Ones(large + medium + small) + Ones(large + medium) + Ones(large));
      }
    }
  }
  // 8 places give 165 combinations, padded with zeros to 256. A search for the empty block still
  // finds entry 0 first.
  table.resize(std::bit_ceil(table.size()));
  return table;
}

// The steps are even in linear ink amount.
void ThinOutPreDecodeAndEncodeTable(UBECTables& tables, const UBECDthData& dither,
                                    const SmlTable& levels, const EncodeTable& encode) {
  const size_t places = PlacesOf(dither);
  for (size_t first = 0; first < dither.thresholds.size(); first += places) {
    const std::span<const uint32_t> thresholds(&dither.thresholds[first], places);
    for (uint32_t step = 0; step < UBECTables::kSteps; ++step) {
      // Step 1 stands for 2105 and step 31 for 65280, the full 255 << 8, before encoding makes a
      // row number of it.
      const uint32_t value =
          DQMEncodeDoubleGamma(encode, step * (255 << 8) / (UBECTables::kSteps - 1));
      uint32_t dots = 0;
      for (int size = 0; size < std::min(levels.dot_count, kDotCodes); ++size) {
        const uint32_t level = levels.Row(value)[size];
        // The comparison is strict, so level 0 sets no dot.
        dots += Ones(std::ranges::count_if(thresholds, [&](uint32_t t) { return t < level; }));
      }
      // The search succeeds for any three counts up to the number of places, in whatever order, as
      // their sum is the same. Sizes that the table lacks count as 0.
      const auto combination =
          std::ranges::find(tables.post_decode, dots) - tables.post_decode.begin();
      // The test for step 0 keeps a run from reaching back into the block before, and back() from
      // an empty table. If steps 4 to 6 give the same dots, each is encoded as 4.
      const bool repeats = step > 0 && combination == tables.pre_decode.back();
      tables.encode.push_back(repeats ? tables.encode.back() : static_cast<uint8_t>(step));
      tables.pre_decode.push_back(static_cast<uint16_t>(combination));
    }
  }
}

UBECTables MakeTables(const UBECDthData& dither, const SmlTable& levels, const EncodeTable& encode,
                      Heap& heap) {
  UBECTables tables{
      .block_width = dither.block_width,
      .block_height = dither.block_height,
      .blocks_across = dither.blocks_across,
      .blocks_down = dither.blocks_down,
      .shift = dither.h_shift / dither.block_width,
      .encode = Vector<uint8_t>(heap),
      .pre_decode = Vector<uint16_t>(heap),
      .post_decode = CreatePostDecodeTable(PlacesOf(dither), heap),
      .order = CreateOrderTable(dither, heap),
  };
  ThinOutPreDecodeAndEncodeTable(tables, dither, levels, encode);
  return tables;
}

QRSL2UBECData DQMCreateQRSL2UBECData(const EncodeTable& encode, const QRSL2SmlDataMgr& sml,
                                     const QRSL2DthDataMgr& dithers, bool calibrated,
                                     const ClrMgr& colors, Heap& heap) {
  // sources[i] describes what data.sets[i] was made from, so both must grow together.
  struct Source {
    const UBECDthData* dither;
    SmlTable levels;
  };
  Vector<Source> sources(heap);
  QRSL2UBECData data{Vector<UBECTables>(heap), {DQMGetHalftoneColorNum(colors)}};
  for (int color = 0; color < data.set_of_color.count; ++color) {
    const int ink = DQMGetOutputColorOrderByHalftoneIndex(colors, color);
    Source source{DQMGetQRSL2DthDataMgrUBECSingleInfo(dithers, 0, ink),
                  calibrated ? CorrectedSmlTable(sml, ink) : DQMCopySDMSmlDataEveryColor(sml, ink)};
    // Encoded values are used as row numbers, so the levels must have all their rows.
    Require(source.dither != nullptr && source.levels.gradation_count == kInkLevels);
    // This comes before the comparison, so colours share a set only if their converted levels
    // agree.
    MakeLevelTable(source.levels, DQMGetHalftoneColorCode(colors, color) & kUpperColorBit);

    const auto same = std::ranges::find_if(sources, [&](const Source& earlier) {
      return earlier.dither == source.dither &&
             DQMCheckSameQRSL2SmlDataEveryColor(earlier.levels, source.levels);
    });
    // When nothing matches, this is the index of the set that is appended below.
    data.set_of_color.values[color] = static_cast<int>(same - sources.begin());
    if (same != sources.end()) continue;
    data.sets.push_back(MakeTables(*source.dither, source.levels, encode, heap));
    sources.push_back(std::move(source));
  }
  return data;
}

}  // namespace

QRSL2UBECDataMgr DQMCreateQRSL2UBECDataMgr(const QRSL2LutSlc& lut, const QRSL2SmlDataMgr& sml,
                                           const QRSL2DthDataMgr& dither, bool calibrated,
                                           const ClrMgr& colors, Heap& heap) {
  RequireOrRecord(DQMGetQRSL2DthAreaNum(dither) == 1, kErrUBECAreas);
  const EncodeTable* encode = DQMGetQRSL2LutDbgEncTable(lut);
  RequireOrRecord(encode != nullptr, kErrUBECNoGamma);
  return {DQMCreateQRSL2UBECData(*encode, sml, dither, calibrated, colors, heap)};
}

}  // namespace kvcg
