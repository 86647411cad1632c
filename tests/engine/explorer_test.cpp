// Random instances, direct and through a LUT, each band held dot for dot to a plain model of the
// halftoning: dot weights, calibration, per-ink duty, banding correction, the level table and the
// threshold test.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "kvcg/brs.h"
#include "platform/bytes.h"
#include "tests/engine/engine_host.h"
#include "tests/support/explore.h"

namespace kvcg::test {
namespace {

constexpr int kLevels = 256;
constexpr int kLast = kLevels - 1;
constexpr int kExpandedLast = 65534;

using Row = std::array<uint32_t, 3>;
using Rates = std::vector<Row>;  // a row per level
using Table = std::vector<uint32_t>;

// Ink sets whose output and LUT inks are the same, in output order and in LUT order.
struct InkSet {
  int output_type;
  Ints output;
  Ints lut;
};
const InkSet kInkSets[] = {
    {0, {0}, {0}},
    {1, {1, 2, 3, 0}, {1, 2, 3, 0}},
    {24, {1, 2, 3, 0, 17}, {1, 2, 3, 0, 17}},
    {3, {1, 2, 3, 0, 4, 5}, {1, 4, 2, 5, 3, 0}},
    {7, {1, 2, 3, 0, 8, 9, 10}, {1, 8, 2, 9, 3, 0, 10}},
    {9, {1, 2, 3, 0, 4, 5, 7, 11}, {1, 4, 2, 5, 3, 0, 7, 11}},
    {30, {1, 2, 3, 0, 4, 5, 14, 7, 19}, {1, 4, 2, 5, 3, 0, 14, 7, 19}},
    {16, {1, 2, 3, 0, 4, 5, 7, 11, 14, 15}, {1, 4, 2, 5, 3, 0, 7, 11, 14, 15}},
    {51, {1, 2, 3, 12, 4, 5, 7, 11, 9, 13, 23}, {1, 4, 2, 5, 3, 12, 7, 11, 9, 13, 23}},
    {50, {1, 2, 3, 0, 4, 5, 7, 11, 14, 15, 9, 23}, {1, 4, 2, 5, 3, 0, 7, 11, 14, 15, 9, 23}},
};

// ---- The model, from the formats' description ----

// The fixed-point positions on a table of 256 levels have 8 fraction bits.
uint32_t Slope(const Table& t) {
  int p = kLast;
  while (p > 0 && t[p - 1] == t[kLast]) --p;
  const uint32_t v = t[kLast];
  return ((v - t[p - 8]) + 6 * (v - t[p - 4]) + 32 * (v - t[p - 2])) / 12;
}

uint32_t Interpolate(const Table& t, uint32_t x) {
  const int64_t i = static_cast<int32_t>(x) >> 8;
  const uint32_t f = x & 0xFF;
  if (i < 0) return 0;
  if (i < kLast) return t[i] + (((t[i + 1] - t[i]) * f + 128) >> 8);
  const uint32_t m = Slope(t);
  return t[kLast] + ((m * f) >> 11) + ((static_cast<uint32_t>(i - kLast) * m) >> 3);
}

uint32_t PositionOf(const Table& t, uint32_t value, int hint) {
  int j = std::min(hint, kLast);
  if (value > t[j]) {
    if (j == kLast) {
      const uint32_t m = Slope(t);
      const uint32_t over = 8 * (value - t[kLast]);
      const uint32_t q = over / m;
      return ((q + kLast) << 8) + ((over - m * q) << 8) / m;
    }
    while (j < kLast && t[j] < value) ++j;
    if (t[j] < value) return kLast << 8;
  } else {
    while (j > 0 && t[j - 1] >= value) --j;
    if (j == 0) return 0;
  }
  return (j << 8) - ((t[j] - value) << 8) / (t[j] - t[j - 1]);
}

struct Ink {
  int code;
  Rates rates;
  std::optional<std::vector<int>> calibration;  // in sixteenths of a level
  int duty;
};

struct Job {
  int mode;          // 1 or 2 through a LUT, 4 a photo through one; 5 direct, 6 a direct photo
  int element_size;  // of the input; a LUT's inks are 8-bit, a photo LUT's 16-bit
  int sizes;         // 1 or 3
  const InkSet* set;
  std::vector<int> weights;
  std::vector<Ink> inks;  // in output order
  tools::Thresholds matrix;
  std::vector<Table> curves;  // banding correction, in sixteenths; none for no correction
  int width;
  int lines;
};

Table Weights(const Job& job, const Rates& rates) {
  Table weights(kLevels);
  for (int g = 0; g < kLevels; ++g) {
    for (int k = 0; k < job.sizes; ++k) weights[g] += job.weights[k] * rates[g][k];
  }
  return weights;
}

// The ink weight of each level once calibration and duty have been applied.
Table Corrected(const Job& job, const Ink& ink) {
  const Table base = Weights(job, ink.rates);
  Table current = base;
  if (ink.calibration) {
    for (int g = 0; g < kLevels; ++g) current[g] = Interpolate(base, (*ink.calibration)[g] * 16);
  }
  const uint32_t d = ink.duty;
  for (uint32_t& w : current) w = (w * (d >> 8) + ((w * (d & 255)) >> 8) + 2) >> 2;
  return current;
}

// The rates that lay each corrected weight with the source's mixture of sizes.
Rates LevelRates(const Job& job, const Ink& ink, const Table* curve) {
  const Table base = Weights(job, ink.rates);
  Table current = Corrected(job, ink);
  if (curve != nullptr) {
    Table steps(kLevels);
    for (int g = 0; g < kLevels; ++g) steps[g] = (*curve)[g] * 16;
    int hint = 0;
    for (uint32_t& w : current) {
      const uint32_t p = PositionOf(base, w, hint);
      hint = static_cast<int>(p >> 8);
      w = Interpolate(base, Interpolate(steps, p));
    }
  }
  Rates table(kLevels);
  int hint = 0;
  for (int g = 0; g < kLevels; ++g) {
    const uint32_t p = PositionOf(base, current[g], hint);
    hint = static_cast<int>(p >> 8);
    const uint32_t i = p >> 8;
    const uint32_t f = p & 0xFF;
    for (int k = 0; k < 3; ++k) {
      table[g][k] = i < kLast ? (ink.rates[i + 1][k] * f + ink.rates[i][k] * (256 - f) + 128) >> 8
                              : ink.rates[kLast][k];
    }
  }
  return table;
}

// A direct photo's rows: 255 between each two levels, and the darkest level's for all above it.
Row PhotoRow(const Rates& table, uint32_t quantity) {
  quantity = std::min<uint32_t>(quantity, (kLast << 8) - 1);
  const uint32_t i = quantity >> 8;
  const int t = quantity & 0xFF;
  Row row;
  for (int k = 0; k < 3; ++k) {
    const int64_t step = int64_t{table[i + 1][k]} - table[i][k];
    const int64_t scaled = step * t;
    row[k] = static_cast<uint32_t>(table[i][k] + (scaled >= 0 ? scaled + 128 : scaled - 128) / 256);
  }
  return row;
}

// A monochrome photo's rows: the photo table's value for the grey, in 8.8 levels, read between two
// levels and rounded half away from 0.
Row MergedRow(const Rates& table, uint32_t value) {
  const uint32_t h = value >> 8;
  if (h >= kLast) return table[kLast];
  const int64_t l = value & 0xFF;
  Row row;
  for (int k = 0; k < 3; ++k) {
    const int64_t scaled = (int64_t{table[h + 1][k]} - table[h][k]) * l;
    row[k] = static_cast<uint32_t>(table[h][k] + (scaled >= 0 ? scaled + 128 : scaled - 128) / 256);
  }
  return row;
}

// The dot of one pixel: the number of its levels (all sizes, medium and large, large) above the
// threshold.
int DotOf(const Job& job, const Row& rates, int threshold) {
  if (job.sizes == 1) return rates[0] > static_cast<uint32_t>(threshold);
  return (rates[0] + rates[1] + rates[2] > static_cast<uint32_t>(threshold)) +
         (rates[1] + rates[2] > static_cast<uint32_t>(threshold)) +
         (rates[2] > static_cast<uint32_t>(threshold));
}

// Quantities of one line, by LUT plane.
using Planes = std::vector<std::vector<uint32_t>>;

// Dot lines of one line, in output order, and adds the dots to the counts.
std::vector<std::vector<uint8_t>> ModelLine(const Job& job, const Planes& planes, int y,
                                            std::vector<uint64_t>& counts) {
  const int bits = job.sizes == 1 ? 1 : 2;
  std::vector<std::vector<uint8_t>> dots;
  for (size_t o = 0; o < job.inks.size(); ++o) {
    const Ink& ink = job.inks[o];
    const Table* curve =
        job.curves.empty() ? nullptr : &job.curves[(ink.code + y) % job.curves.size()];
    const Rates table = LevelRates(job, ink, curve);
    const auto plane_of = std::ranges::find(job.set->lut, ink.code) - job.set->lut.begin();
    const std::vector<uint32_t>& quantities = planes[plane_of];
    // Rows of the plain tables are 8-bit quantities; 16-bit inks are read by their upper byte.
    const bool wide = job.mode == 5 && job.element_size == 2;
    const auto row_index = [&](uint32_t q) { return wide ? q >> 8 : q; };
    std::vector<uint8_t>& line = dots.emplace_back((job.width * bits + 7) / 8);
    for (int x = 0; x < job.width; ++x) {
      const int group = x / 4 * 4;
      bool blank = job.mode != 4 && job.mode != 6;
      for (int p = group; p < group + 4; ++p) blank &= row_index(quantities[p]) == 0;
      if (blank) continue;
      const uint32_t q = quantities[x];
      Row rates;
      if (job.mode == 4) {
        rates = MergedRow(table, q);
      } else if (job.mode == 6) {
        rates =
            PhotoRow(table, job.element_size == 1 ? q << 8 : std::min<uint32_t>(q, kExpandedLast));
      } else {
        rates = table[std::min<uint32_t>(row_index(q), kLast)];
      }
      const int threshold =
          job.matrix.values[y % job.matrix.height * job.matrix.width + x % job.matrix.width];
      const int code = DotOf(job, rates, threshold);
      if (code != 0) ++counts[3 * o + code - 1];
      line[x * bits / 8] |= code << (8 - bits - x * bits % 8);
    }
  }
  return dots;
}

// ---- The draw ----

Rates DrawRates(Random& random, int sizes) {
  // Every size rises or stays, so that the ink rises; a flat top is not rare.
  const int flat_from = random.OneIn(3) ? random.Between(128, kLast) : kLevels;
  std::array<int, 3> top{};
  int room = 4080;
  for (int k = sizes - 1; k >= 0; --k) {
    top[k] = k == sizes - 1 ? random.Between(255, room) : random.Between(0, room);
    room -= top[k];
  }
  Rates rates(kLevels);
  for (int g = 0; g < kLevels; ++g) {
    const int level = std::min(g, flat_from);
    for (int k = 0; k < sizes; ++k) {
      rates[g][k] = static_cast<uint32_t>(top[k] * level / kLast);
    }
  }
  return rates;
}

std::vector<int> DrawCalibration(Random& random) {
  // Some lift level 0, some go past 255.
  const int lift = random.OneIn(3) ? random.Between(1, 40) : 0;
  const int top = random.Between(180, 300);
  std::vector<int> curve(kLevels);
  for (int g = 0; g < kLevels; ++g) curve[g] = 16 * lift + g * 16 * (top - lift) / kLast;
  return curve;
}

Table DrawCurve(Random& random) {
  const int lift = random.OneIn(4) ? random.Between(1, 20) : 0;
  const int top = random.Between(200, 290);
  Table curve(kLevels);
  for (int g = 0; g < kLevels; ++g) curve[g] = 16 * lift + g * 16 * (top - lift) / kLast;
  return curve;
}

// Leaves out: the matrix's shifts and the inks' dither offsets, the data shift's head passes and
// rates, ranges that do not start at 0 or end inside a group of four (all held by the kernels'
// own model), printer correction ids, user colours and white print (tests of their own), the
// hybrid error diffusion (which has its own model), and ink sets with dot levels other than 1 and
// 3.
Job Draw(Random& random) {
  Job job;
  const int modes[] = {1, 2, 4, 5, 6};
  job.mode = modes[random.Between(0, 4)];
  // The direct photo has tables for 6, 7, 8, 10, 11 and 12 inks; four-component input needs four.
  std::vector<const InkSet*> sets;
  for (const InkSet& set : kInkSets) {
    const size_t n = set.output.size();
    if (job.mode == 6 && (n < 6 || n == 9)) continue;
    if (job.mode == 2 && n != 4) continue;
    if ((job.mode == 1 || job.mode == 4) && n == 1) continue;
    sets.push_back(&set);
  }
  job.set = sets[random.Between(0, static_cast<int>(sets.size()) - 1)];
  job.element_size = random.Between(1, 2);
  job.sizes = job.mode == 6 || random.OneIn(2) ? 3 : 1;
  job.weights = job.sizes == 1 ? std::vector{random.Between(1, 900)} : std::vector<int>{};
  if (job.sizes == 3) {
    const int small = random.Between(1, 300);
    const int medium = random.Between(small, 600);
    job.weights = {small, medium, random.Between(medium, 900)};
  }
  for (const int code : job.set->output) {
    Ink ink{code, DrawRates(random, job.sizes), std::nullopt, 1024};
    if (random.OneIn(3)) ink.calibration = DrawCalibration(random);
    if (random.OneIn(3)) ink.duty = random.Between(0, 4096);
    job.inks.push_back(std::move(ink));
  }
  job.matrix = {random.Between(1, 24), random.Between(1, 24), {}};
  for (int i = 0; i < job.matrix.width * job.matrix.height; ++i) {
    job.matrix.values.push_back(random.Between(0, 4079));
  }
  if (random.OneIn(2)) {
    for (int n = random.Between(1, 3); n > 0; --n) job.curves.push_back(DrawCurve(random));
  }
  job.width = 8 * random.Between(1, 12);
  job.lines = random.Between(1, 2);
  return job;
}

// ---- The engine ----

struct Banding {
  const Job* job;
  static uint32_t Answer(void* context, BRSCORES_GET_CORRECTION_INFO* request) {
    const Job& job = *static_cast<Banding*>(context)->job;
    for (int i = 0; i < request->Count; ++i) {
      const BRSCORES_INK_POSITION& pair = request->Pairs[i];
      request->Curves[i] = job.curves[(pair.InkCode + pair.VPos) % job.curves.size()].data();
    }
    return 0;
  }
};

void Install(const Job& job, EngineHost& host) {
  const Ints& lut_inks = job.set->lut;
  const bool photo = job.mode == 4 || job.mode == 6;
  tools::IndexMode mode = EngineHost::Mode(photo ? DQM_INTENT_MGZT : 0);
  mode.bits = job.sizes == 1 ? 1 : 2;
  // The print mode names the black ink, which is mk (12) in some ink sets.
  if (std::ranges::count(lut_inks, 12) != 0) mode.ink_set = "12";
  host.SetModes({mode});
  const auto values = [n = lut_inks.size()](const Ints& color) {
    Ints inks(n);
    for (size_t i = 0; i < n; ++i) inks[i] = (color[i % color.size()] * 7 + 40 * i) % 256;
    return inks;
  };
  std::vector<Block> chunks = {tools::ColorLutChunk(
      job.mode == 2 ? 4 : 3, lut_inks, tools::EvenGrid(job.mode == 2 ? 5 : 9), values)};
  host.blocks[tools::kSampleStandardLut] = LutWith(chunks);
  if (job.mode == 4) {
    // Values of up to 255 << 8, the darkest level.
    const auto grays = [n = lut_inks.size()](const Ints& gray) {
      Ints inks(n);
      for (size_t i = 0; i < n; ++i) inks[i] = (255 - gray[0]) * static_cast<int>(i % 3 + 1) * 85;
      return inks;
    };
    host.blocks[tools::kSampleStandardLut] =
        tools::LutBlock({tools::PhotoLutChunk(lut_inks, 220, grays), tools::ToningChunk(30)});
  }
  std::vector<tools::DotSizeInk> inks;
  for (const Ink& ink : job.inks) {
    inks.push_back({ink.code, job.weights, [&ink, &job](int level) {
                      return Ints(ink.rates[level].begin(), ink.rates[level].begin() + job.sizes);
                    }});
  }
  host.blocks[tools::kSampleThreeDotSizes] = tools::DotSizeBlock(inks);
  host.blocks[tools::kSampleDither] = tools::MatrixDitherBlock(job.matrix, 12);
  host.blocks[tools::kSampleDitherOffsets] =
      tools::DitherOffsetBlock(std::vector(job.inks.size(), std::array{0, 1, 0, 0, 1, 0}));

  const int n = static_cast<int>(job.inks.size());
  host.image = job.mode >= 5 ? DQM_IMAGE_INFO{DQM_INPUT_INKS + n, job.element_size, 1, 0, 96}
                             : DQM_IMAGE_INFO{job.mode == 2 ? DQM_INPUT_CMYK : DQM_INPUT_RGB,
                                              job.element_size, 1, 0, 96};
  host.halftone = {job.set->output_type,
                   1,
                   photo ? DQM_INTENT_MGZT : 0,
                   0,
                   DQM_HT_DITHER,
                   600,
                   600,
                   mode.bits,
                   0,
                   1,
                   1};
  for (int o = 0; o < n; ++o) host.option.multi_duty[o] = job.inks[o].duty;
}

Block CalibrationBlock(const Job& job) {
  std::vector<const Ink*> calibrated;
  for (const Ink& ink : job.inks) {
    if (ink.calibration) calibrated.push_back(&ink);
  }
  if (calibrated.empty()) return {};
  const int count = static_cast<int>(calibrated.size());
  Block table(128 + 512 * count);
  StoreLe<uint32_t>(&table[0], table.size());
  StoreLe<uint16_t>(&table[8], 400);
  StoreLe<uint32_t>(&table[16], 256);
  StoreLe<uint32_t>(&table[20], 12);
  StoreLe<uint32_t>(&table[24], count);
  for (int i = 0; i < count; ++i) {
    StoreLe<uint32_t>(&table[32 + 8 * i], 128 + 512 * i);
    StoreLe<uint32_t>(&table[36 + 8 * i], calibrated[i]->code);
    for (int g = 0; g < kLevels; ++g) {
      StoreLe<uint16_t>(&table[128 + 512 * i + 2 * g],
                        static_cast<uint16_t>((*calibrated[i]->calibration)[g]));
    }
  }
  return table;
}

// The input of one call, and the quantities that reach halftoning, by line and LUT plane.
struct Band {
  int y;
  std::vector<std::vector<uint8_t>> source;  // [line * components + c]
  std::vector<Planes> planes;

  std::vector<const void*> Lines() const {
    std::vector<const void*> lines;
    for (const auto& line : source) lines.push_back(line.data());
    return lines;
  }
};

Band DrawBand(const Job& job, Random& random, int y) {
  const int inks = static_cast<int>(job.inks.size());
  const int components = job.mode >= 5 ? inks : job.mode == 2 ? 4 : 3;
  const int largest = job.element_size == 2 ? 0xFFFF : 0xFF;
  Band band{y, std::vector(job.lines * components, std::vector<uint8_t>(2 * job.width + 16)),
            std::vector(job.lines, Planes(inks, std::vector<uint32_t>(job.width)))};
  for (int line = 0; line < job.lines; ++line) {
    for (int c = 0; c < components; ++c) {
      uint8_t* bytes = band.source[line * components + c].data();
      int value = random.Between(0, largest);
      for (int x = 0; x < job.width; ++x) {
        // Runs of one value, blank stretches, and quantities near either end.
        if (random.OneIn(6)) value = random.Between(0, largest);
        if (random.OneIn(12)) value = random.OneIn(2) ? 0 : largest - random.Between(0, 300);
        value = std::clamp(value, 0, largest);
        if (job.element_size == 1) bytes[x] = static_cast<uint8_t>(value);
        if (job.element_size == 2) StoreLe<uint16_t>(bytes + 2 * x, value);
        if (job.mode >= 5) band.planes[line][c][x] = value;
      }
    }
  }
  return band;
}

// Quantities through a LUT come from its own conversion.
void Convert(const Job& job, const Block& calibration, std::vector<Band>& bands) {
  EngineHost converter;
  Install(job, converter);
  if (!calibration.empty()) converter.option.calib_table = calibration.data();
  ASSERT_EQ(converter.Start(), 0);
  const int inks = static_cast<int>(job.inks.size());
  for (Band& band : bands) {
    // A photo's values are 16-bit.
    const int size = job.mode == 4 ? 2 : 1;
    std::vector<std::vector<uint8_t>> converted(job.lines * inks,
                                                std::vector<uint8_t>(size * job.width + 16));
    std::vector<uint8_t*> pointers;
    for (auto& line : converted) pointers.push_back(line.data());
    int32_t start = 0;
    int32_t length = 0;
    ASSERT_EQ(DQM_ConvertColor(converter.handle, pointers.data(), &start, &length,
                               band.Lines().data(), nullptr, job.width, 0, job.lines, band.y),
              0);
    for (int line = 0; line < job.lines; ++line) {
      for (int k = 0; k < inks; ++k) {
        const auto& bytes = converted[line * inks + k];
        for (int x = 0; x < job.width; ++x) {
          band.planes[line][k][x] = size == 1 ? bytes[x] : LoadLe<uint16_t>(&bytes[2 * x]);
        }
      }
    }
  }
}

TEST(EngineExplorer, HalftonesEveryBandAsTheModelDoes) {
  Explore(60, [](uint32_t, Random& random) {
    const Job job = Draw(random);
    SCOPED_TRACE(testing::Message()
                 << "mode " << job.mode << ", " << job.inks.size() << " inks, " << job.element_size
                 << "-byte, " << job.sizes << " sizes, " << job.curves.size() << " curves");
    const Block calibration = CalibrationBlock(job);
    std::vector<Band> bands;
    for (int y = 0; y < 12; y += job.lines) bands.push_back(DrawBand(job, random, y));
    if (job.mode <= 4) Convert(job, calibration, bands);
    if (testing::Test::HasFatalFailure()) return;

    EngineHost host;
    Install(job, host);
    if (!calibration.empty()) host.option.calib_table = calibration.data();
    ASSERT_EQ(host.Start(), 0);
    Banding banding{&job};
    const DQM_BRS_FUNC function{Banding::Answer, &banding};
    if (!job.curves.empty()) {
      ASSERT_EQ(DQM_SetBRSFunc(host.handle, &function), 0);
    }
    const int32_t no_switching[] = {0, 0};
    ASSERT_EQ(DQM_StartPage(host.handle, no_switching), 0);

    const int inks = static_cast<int>(job.inks.size());
    std::vector<uint64_t> expected_counts(3 * inks);
    for (const Band& band : bands) {
      std::vector<std::vector<uint8_t>> dots(job.lines * inks, std::vector<uint8_t>(job.width));
      std::vector<uint8_t*> dot_lines;
      for (auto& line : dots) dot_lines.push_back(line.data());
      ASSERT_EQ(DQM_Halftone(host.handle, dot_lines.data(), nullptr, band.Lines().data(), nullptr,
                             job.width, 0, job.lines, band.y),
                0);
      for (int line = 0; line < job.lines; ++line) {
        const auto model = ModelLine(job, band.planes[line], band.y + line, expected_counts);
        for (int o = 0; o < inks; ++o) {
          const auto& got = dots[line * inks + o];
          ASSERT_EQ(std::vector(got.begin(), got.begin() + model[o].size()), model[o])
              << "line " << band.y + line << ", ink " << o;
        }
      }
    }
    std::vector<uint64_t> counts(3 * inks);
    ASSERT_EQ(DQM_GetDotCount64(host.handle, counts.data()), 0);
    EXPECT_EQ(counts, expected_counts);
  });
}

}  // namespace
}  // namespace kvcg::test
