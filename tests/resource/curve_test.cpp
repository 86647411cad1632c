/*
 * Checks the search and interpolation in rising tables, where a position is an entry's index times
 * 256 plus a fraction. Ramp() gives even slopes whose answers can be worked out by hand, while
 * seeded random tables with flat steps check that Interpolation() undoes GetSmlIndex(). The other
 * tests cover the end of the table, where the hint decides whether a search goes on along the end
 * slope.
 */
#include "resource/curve.h"

#include <gtest/gtest.h>

#include "tests/support/data.h"

namespace kvcg::test {
namespace {

std::vector<uint32_t> Ramp(size_t entries, uint32_t rise) {
  std::vector<uint32_t> table(entries);
  for (size_t i = 0; i < entries; ++i) table[i] = i * rise;
  return table;
}

TEST(Curve, APositionLeadsBackToItsValueFromAnyHint) {
  Random random(1);
  for (const size_t entries : {2, 256, 512}) {
    std::vector<uint32_t> table(entries, 7);
    for (size_t i = 1; i < entries; ++i) {
      table[i] = table[i - 1] + (random.OneIn(5) ? 0 : random.Between(1, 60));
    }
    for (uint32_t value = table.front(); value < table.back(); ++value) {
      const uint32_t position = GetSmlIndex(table, value, -1);
      ASSERT_EQ(Interpolation(table, position), value);
      ASSERT_EQ(GetSmlIndex(table, value, random.Between(0, entries + 5)), position);
    }
  }
}

TEST(Curve, OnlyASearchFromTheEndGoesBeyondIt) {
  const auto table = Ramp(256, 16);
  EXPECT_EQ(GetSmlIndex(table, 24, -1), 384u);
  EXPECT_EQ(GetSmlIndex(table, 4080 + 40, 254), 255u << 8);
  // The excess of 40 is 2.5 steps of 16, so the position is 255 + 2.5 = 257.5, or (257 << 8) +
  // 128.
  EXPECT_EQ(GetSmlIndex(table, 4080 + 40, 255), (257u << 8) + 128);
  EXPECT_EQ(Interpolation(table, (257 << 8) + 128), 4080u + 40);
  EXPECT_EQ(Interpolation(table, -1), 0u);
}

TEST(Curve, TheEndSlopeSkipsAFlatTopAndStaysInsideShortTables) {
  auto table = Ramp(256, 16);
  std::fill(table.begin() + 200, table.end(), table[200]);
  EXPECT_EQ(GetSlope(table), 8u * 16);
  EXPECT_EQ(GetSlope(Ramp(3, 12)), (24u + 6 * 24 + 32 * 24) / 12);
  EXPECT_EQ(GetSmlIndex(Ramp(256, 0), 9, 255), 255u << 8);
  EXPECT_EQ(GetSmlIndex(Ramp(1, 0), 9, -1), 0u);
}

}  // namespace
}  // namespace kvcg::test
