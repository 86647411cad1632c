// Makes up the sample's LUTs, dot sizes and threshold matrix.
#include "tools/resource/sample_engine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <random>

#include "resource/ink_code.h"
#include "tools/resource/packer.h"

namespace kvcg::tools {
namespace {

// In the order in which Separate returns its levels.
const std::vector<int> kFourInks = {kInkCyan, kInkMagenta, kInkYellow, kInkBlack};
// In the order of SixInks' result, each light ink after its dark one.
const std::vector<int> kSixInks = {kInkCyan,         kInkLightCyan, kInkMagenta,
                                   kInkLightMagenta, kInkYellow,    kInkBlack};

constexpr int kGamma = 220;
// This is 16 * 255, so level * kFullRate / 255 is exactly 16 * level.
constexpr int kFullRate = 4080;
constexpr int kMatrixSide = 64;

int Level(double amount) { return static_cast<int>(std::clamp(amount, 0.0, 1.0) * 255 + 0.5); }

// Black starts at a quarter of full grey and takes over by degrees; the other inks supply the rest.
std::vector<int> Separate(const std::array<double, 3>& light) {
  // Depth is 0 until the brightest part falls below 0.75. Light of 0.375 in all parts gives depth
  // 0.5 and black 0.25, so the other inks get 1 - 0.375 / 0.75 = 0.5: levels 128 and 64. At full
  // black the divisor would be 0, so the other inks are set to 0.
  const double depth = std::max(0.0, (0.75 - std::ranges::max(light)) / 0.75);
  const double black = depth * depth;
  std::vector<int> inks;
  for (const double part : light) inks.push_back(black < 1 ? Level(1 - part / (1 - black)) : 0);
  inks.push_back(Level(black));
  return inks;
}

// Moves each component 20 percent further from the mean, so greys come out as in SampleInks. 200,
// 100, 60 has mean 120 and becomes 216, 96, 48; the clamp catches what leaves the range.
std::vector<int> VividInks(const std::vector<int>& rgb) {
  const double gray = (rgb[0] + rgb[1] + rgb[2]) / 3.0;
  const auto vivid = [&](int v) { return std::clamp((gray + (v - gray) * 1.2) / 255, 0.0, 1.0); };
  return Separate({vivid(rgb[0]), vivid(rgb[1]), vivid(rgb[2])});
}

// The light inks, a third as strong, peak in the midtones.
std::vector<int> SixInks(const std::vector<int>& rgb) {
  const std::vector<int> four = SampleInks(rgb);
  // Zero at both ends and at most 191 in the middle. Ink 128 gives light 191 and dark 128 - 191 /
  // 3 = 65, while ink 255 stays all dark.
  const auto light = [](int ink) { return 3 * ink * (255 - ink) / 255; };
  const auto dark = [&](int ink) { return ink - light(ink) / 3; };
  return {dark(four[0]), light(four[0]), dark(four[1]), light(four[1]), four[2], four[3]};
}

std::vector<Block> WithGammas(std::vector<Block> chunks) {
  chunks.insert(chunks.end(), {ValueChunk("cdbg", {100, 100}), ValueChunk("mdbg", {100, 100}),
                               ValueChunk("gama", {kGamma})});
  return chunks;
}

Block RgbLut(const std::vector<int>& inks, const InkFunction& separate) {
  const auto black_only = [](const std::vector<int>& gray) { return std::vector{255 - gray[0]}; };
  const auto photo = [&](const std::vector<int>& gray) {
    std::vector<int> levels = separate({gray[0], gray[0], gray[0]});
    // Brings the separation's 8-bit levels to a 16-bit scale: 255 becomes 65280.
    for (int& level : levels) level *= 256;
    return levels;
  };
  return PackedLutBlock(WithGammas(
      {ColorLutChunk(3, inks, EvenGrid(17), separate), MonoLutChunk(EvenGrid(18), black_only),
       PhotoLutChunk(inks, kGamma, photo), InkLimitChunk(3 * 255), ToningChunk(30)}));
}

// Four-component input is printed as it comes.
Block CmykLut() {
  const auto unchanged = [](const std::vector<int>& cmyk) { return cmyk; };
  return PackedLutBlock(WithGammas({ColorLutChunk(4, kFourInks, EvenGrid(6), unchanged)}));
}

std::vector<int> DotWeights(int bits) {
  return bits == 1 ? std::vector{70} : std::vector{35, 70, 120};
}

Block DotSizes(int bits) {
  std::vector<DotSizeInk> inks;
  for (const int code : kSixInks) {
    inks.push_back(
        {code, DotWeights(bits), [=](int level) { return SampleDotRates(bits, level); }});
  }
  return PackBlock(DotSizeBlock(inks));
}

// Blue noise: each next threshold goes to the place that is least crowded by the earlier ones.
Thresholds Disperse() {
  constexpr int kReach = 6;
  // Leaves headroom, since a taken place still gets additions from its neighbours. A place
  // collects at most the whole kernel, 4760 * 4760 or about 22.7 million, so taken places do not
  // overflow and free ones stay far below them.
  constexpr int kTaken = INT_MAX / 2;
  constexpr std::array<int, kReach + 1> kBell = {1000, 871, 575, 287, 109, 31, 7};
  using Row = std::array<int, kMatrixSide>;

  std::array<Row, kMatrixSide> crowding;
  Row least_in_row;
  // The fixed seed gives the same matrix in every run.
  std::mt19937 tie_breaker(1);
  for (int y = 0; y < kMatrixSide; ++y) {
    for (int& place : crowding[y]) place = static_cast<int>(tie_breaker() % 2000);
    // With the row minima at hand, a search looks at 64 rows and then 64 places instead of all
    // 4096.
    least_in_row[y] = std::ranges::min(crowding[y]);
  }

  Thresholds matrix{kMatrixSide, kMatrixSide, std::vector<int>(kMatrixSide * kMatrixSide)};
  const int places = static_cast<int>(matrix.values.size());
  for (int rank = 0; rank < places; ++rank) {
    const auto y = std::ranges::min_element(least_in_row) - least_in_row.begin();
    const auto x = std::ranges::min_element(crowding[y]) - crowding[y].begin();
    // Spreads ranks 0 to 4095 over 0 to 4079, so each threshold stays below kFullRate.
    matrix.values[y * kMatrixSide + x] = rank * kFullRate / places;
    crowding[y][x] = kTaken;
    for (int dy = -kReach; dy <= kReach; ++dy) {
      // Wraps around the edges so that the matrix tiles without seams; adding the side first keeps
      // the operand from being negative.
      const auto row = (y + dy + kMatrixSide) % kMatrixSide;
      for (int dx = -kReach; dx <= kReach; ++dx) {
        crowding[row][(x + dx + kMatrixSide) % kMatrixSide] +=
            kBell[std::abs(dx)] * kBell[std::abs(dy)];
      }
      // The rows in reach, row y included, have changed, and their minima must be right before the
      // next rank is placed.
      least_in_row[row] = std::ranges::min(crowding[row]);
    }
  }
  return matrix;
}

// Each ink sees another part of the matrix, so that their dots do not pile up.
Block DitherOffsets() {
  std::vector<std::array<int, 6>> inks;
  // 3 * ink % 7 runs through 0, 3, 6, 2, 5, 1, so no two inks share that offset.
  for (int ink = 0; ink < std::ssize(kSixInks); ++ink)
    inks.push_back({ink, 6, 0, 3 * ink % 7, 7, 0});
  return DitherOffsetBlock(inks);
}

}  // namespace

std::vector<IndexMode> SampleIndexModes() {
  constexpr struct {
    int sub_type;
    int doc_type;
    int lut;
  } kColorModes[] = {
      {kSampleRgbSubType, 0, kSampleStandardLut},  {kSampleRgbSubType, 4, kSampleStandardLut},
      {kSampleRgbSubType, 6, kSampleVividLut},     {kSampleRgbSubType, 7, kSampleStandardLut},
      {kSampleCmykSubType, 0, kSampleCmykLut},     {kSampleCmykSubType, 4, kSampleCmykLut},
      {kSampleCmykSubType, 6, kSampleCmykLut},     {kSampleSixInkSubType, 0, kSampleSixInkLut},
      {kSampleSixInkSubType, 4, kSampleSixInkLut}, {kSampleSixInkSubType, 6, kSampleSixInkLut},
      {kSampleSixInkSubType, 7, kSampleSixInkLut},
  };
  std::vector<IndexMode> modes;
  // Eleven colour modes by three halftones by two bit depths make 66 modes for each resolution.
  for (const auto& color : kColorModes) {
    for (const auto& [across, down] : kSampleResolutions) {
      for (const int halftone : {3, 5, 6}) {
        for (const int bits : {1, 2}) {
          modes.push_back({kSampleEngineMedia, color.doc_type, color.sub_type, halftone, across,
                           down, bits, color.lut,
                           bits == 1 ? kSampleOneDotSize : kSampleThreeDotSizes, kSampleDither,
                           kSampleDitherOffsets});
        }
      }
    }
  }
  return modes;
}

std::vector<int> SampleInks(const std::vector<int>& rgb) {
  return Separate({rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0});
}

std::vector<int> SampleDotRates(int bits, int level) {
  if (bits == 1) return {level * kFullRate / 255};

  // Small dots give way to medium and large ones, while the ink rises evenly.
  using Mixture = std::array<int, 3>;
  // By the weights 35, 70 and 120 these carry 0, 71400, 178500, 387600 and 489600 of ink. The
  // amounts must rise strictly: the search relies on it, and their differences are divisors below.
  constexpr Mixture kMixtures[] = {
      {0, 0, 0}, {2040, 0, 0}, {1020, 2040, 0}, {0, 2040, 2040}, {0, 0, kFullRate}};
  const std::vector<int> weights = DotWeights(bits);
  const auto ink_of = [&](const Mixture& rates) {
    return std::inner_product(rates.begin(), rates.end(), weights.begin(), int64_t{0});
  };
  // Linear in the level, and equal to the last mixture's ink at 255, so the search ends for levels
  // 0 to 255. Level 128 asks for 245760, between the third and fourth mixtures, and gets rates
  // 691, 2040 and 656.
  const int64_t ink = level * kFullRate / 255 * weights.back();
  // Starting at the second mixture leaves level 0 a mixture to come from.
  const Mixture* to = kMixtures + 1;
  while (ink_of(*to) < ink) ++to;
  const Mixture* from = to - 1;

  std::vector<int> rates;
  for (size_t dot = 0; dot < weights.size(); ++dot) {
    const int64_t sum = (*from)[dot] * (ink_of(*to) - ink) + (*to)[dot] * (ink - ink_of(*from));
    rates.push_back(static_cast<int>(sum / (ink_of(*to) - ink_of(*from))));
  }
  return rates;
}

const Thresholds& SampleThresholds() {
  static const Thresholds matrix = Disperse();
  return matrix;
}

void AddSampleEngineBlocks(ResourceWriter& file) {
  // Packing takes a moment, and tests ask for many files.
  static const std::map<int, Block> blocks = {
      {kSampleIndex, PackBlock(IndexBlock(SampleIndexModes()))},
      {kSampleStandardLut, RgbLut(kFourInks, SampleInks)},
      {kSampleVividLut, RgbLut(kFourInks, VividInks)},
      {kSampleCmykLut, CmykLut()},
      {kSampleSixInkLut, RgbLut(kSixInks, SixInks)},
      {kSampleOneDotSize, DotSizes(1)},
      {kSampleThreeDotSizes, DotSizes(2)},
      {kSampleDither, MatrixDitherBlock(SampleThresholds(), 12)},
      {kSampleDitherOffsets, DitherOffsets()},
  };
  // AddEngineBlock takes the block by value, so replacing one in a file leaves the shared blocks
  // as they are.
  for (const auto& [number, block] : blocks) file.AddEngineBlock(number, block);
}

}  // namespace kvcg::tools
