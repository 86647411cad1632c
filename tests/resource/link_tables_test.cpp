/*
 * Writes link tables into a resource file, loads it and compares the pairs that a lookup yields
 * with the expected ones. The fixture's LookUp() does the whole round trip, so a test describes
 * its tables through `links` and then asks for a media and a bin. One test checks random tables
 * against a small model of the lookup, and the others pin down defaults, damaged words and the
 * limit on pairs.
 */
#include "resource/link_tables.h"

#include <gtest/gtest.h>

#include "resource/resource_cache.h"
#include "tests/support/data.h"
#include "tests/support/scratch.h"
#include "tools/resource/link_writer.h"

namespace kvcg::test {
namespace {

using tools::LinkWriter;
using Pairs = std::vector<std::pair<int, int>>;
constexpr int kAny = LinkWriter::kAny;
constexpr uint16_t kTable = 20000;
// The lowest name that a linked table can have.
constexpr int kNamed = 20001;

class LinkTables : public testing::Test {
 protected:
  std::optional<Pairs> LookUp(int media = 0, int bin = 0) {
    // The file is written and loaded again on each call, so a test can change its tables between
    // lookups.
    kvs_resLoadFile(m_files.Write("links.res", file.Finish()).c_str());
    CLRKeySet keys;
    keys.Set(LinkKey::kMediaType, media);
    keys.Set(LinkKey::kBinId, bin);
    auto result = CLinkRscDLL("links.res").GetRscLinkTable(kTable, keys);
    if (!result) return std::nullopt;
    Pairs pairs;
    for (; result->IsMoreElement(); result->NextIndex()) {
      pairs.emplace_back(result->GetCurType(), result->GetCurValue());
    }
    // A result that has run out reports the type 0xFFFF.
    EXPECT_EQ(result->GetCurType(), 0xFFFF);
    return pairs;
  }

  // Members are built in the order of their declaration, so `file` has to stand before `links`,
  // which is built from it.
  tools::ResourceWriter file;
  LinkWriter links{file};

 private:
  ScratchDirectory m_files;
};

TEST_F(LinkTables, AgreeWithAModelOnRandomTables) {
  Random random(1);
  for (int round = 0; round < 30; ++round) {
    // A leaf over media 0 to 2 and bins 0 to 1, and rows over the same keys.
    std::vector<int> grid(6);
    // Values up to 20000 are plain, so no value drawn here is taken for the name of another table.
    for (int& value : grid) value = random.Between(0, 20000);
    const int leaf =
        links.Leaf({{LinkKey::kMediaType, {0, 1, 2}}, {LinkKey::kBinId, {0, 1}}}, grid, 7);
    const auto key = [&] { return random.OneIn(3) ? kAny : random.Between(0, 3); };
    std::vector<LinkWriter::Row> rows(random.Between(0, 4));
    for (auto& row : rows) row = {{key(), key()}, {random.Between(0, 99), leaf}};
    links.Chain(kTable, {{1, 20000},
                         links.MultiKey({LinkKey::kMediaType, LinkKey::kBinId}, {2, 3}, rows),
                         {4, leaf}});

    const int media = random.Between(0, 3);
    const int bin = random.Between(0, 2);
    // Media varies fastest in the grid: media 2 and bin 1 give grid[1 * 3 + 2], the last value.
    // Media 3 and bin 2 are drawn too but not listed in the leaf, so either one leads to the
    // default 7.
    const int from_leaf = media < 3 && bin < 2 ? grid[bin * 3 + media] : 7;
    Pairs expected = {{1, 20000}, {4, from_leaf}};
    for (const auto& row : rows) {
      if (row.keys[0] != kAny && row.keys[0] != media) continue;
      if (row.keys[1] != kAny && row.keys[1] != bin) continue;
      // The first row that matches wins, and its two pairs go between those of types 1 and 4,
      // where the chain has the table. If no row matches, the table adds no pairs.
      expected.insert(expected.begin() + 1, {{2, row.values[0]}, {3, from_leaf}});
      break;
    }
    EXPECT_EQ(LookUp(media, bin), expected);
  }
}

TEST_F(LinkTables, LeavesLeadToLeavesButDefaultsDoNot) {
  const int inner = links.Leaf({{LinkKey::kBinId, {0}}}, {5}, 6);
  // Media 0 is listed, so its value is followed into `inner`, where bin 0 gives 5. Media 1 falls
  // to the default, which is the same name but comes back as a plain number.
  links.Chain(kTable, {{1, links.Leaf({{LinkKey::kMediaType, {0}}}, {inner}, inner)}});
  EXPECT_EQ(LookUp(0), (Pairs{{1, 5}}));
  EXPECT_EQ(LookUp(1), (Pairs{{1, inner}}));
}

// The features that a job may switch on are off until it does; other keys have no value.
TEST_F(LinkTables, AFreshKeySetHasItsFeaturesOff) {
  links.Chain(kTable, {{1, links.Leaf({{LinkKey::kPixelShift, {0, 1}}}, {5, 6}, 7)},
                       {2, links.Leaf({{LinkKey::kPaperId, {0}}}, {5}, 7)}});
  EXPECT_EQ(LookUp(), (Pairs{{1, 5}, {2, 7}}));
}

TEST_F(LinkTables, DamagedTablesFailLikeMissingOnes) {
  const std::optional<Pairs> failure;
  // A damaged table is also told apart from a missing one, so that the job can refuse to print
  // defaults in place of what the table lost.
  constexpr bool kDamaged = true;
  // A node is a type, a value and the name of the next node, with 0xFFFF as the end; type 0 makes
  // the value the name of a table of rows. A fault in the chain or in a leaf it leads to fails the
  // whole lookup, while one inside a table of rows just yields no pairs.
  const struct {
    const char* what;
    std::vector<int> node;
    std::vector<int> named;  // table kNamed
    std::optional<Pairs> expected;
    bool damaged = false;
  } cases[] = {
      {"short node", {1, 2}, {}, failure, kDamaged},
      {"missing next node", {1, 2, 30001}, {}, failure},
      {"missing leaf", {1, 30001, 0xFFFF}, {}, failure},
      {"plain value in place of a table", {0, 5, 0xFFFF}, {}, failure, kDamaged},
      {"cycle of nodes without pairs", {0, kNamed, kTable}, {0, 0, 0, 0, 0}, failure, kDamaged},
      {"node that leads to itself", {1, 2, kTable}, {}, failure, kDamaged},
      {"cycle of leaves", {1, kNamed, 0xFFFF}, {0, 1, 1, 1, 0, kNamed}, failure, kDamaged},
      {"leaf without its values", {1, kNamed, 0xFFFF}, {0, 1, 1, 1, 0}, failure, kDamaged},
      {"leaf of three dimensions", {1, kNamed, 0xFFFF}, {0, 3}, Pairs{{1, 0xFFFF}}},
      {"leaf that lists no media", {1, kNamed, 0xFFFF}, {7, 1, 1, 0, 0, 5}, Pairs{{1, 7}}},
      {"a row of one value", {0, kNamed, 0xFFFF}, {0, 0, 1, 0, 1, 2, 9}, Pairs{{2, 9}}},
      {"more rows than words", {0, kNamed, 0xFFFF}, {0, 0, 9, 0, 1, 2, 3}, Pairs{}, kDamaged},
      {"missing leaf in a row", {0, kNamed, 0xFFFF}, {0, 0, 1, 0, 1, 2, 30001}, Pairs{}},
  };
  for (const auto& c : cases) {
    links.Words(kTable, c.node);
    links.Words(kNamed, c.named);
    // Made anew for each case and before the lookup, so that it reports on this case alone.
    const DamageWatch damage;
    EXPECT_EQ(LookUp(), c.expected) << c.what;
    EXPECT_EQ(damage.SawDamage(), c.damaged) << c.what;
  }
}

TEST_F(LinkTables, HoldAtMost199Pairs) {
  links.Chain(kTable, std::vector<LinkWriter::Pair>(199, {1, 1}));
  EXPECT_EQ(LookUp().value().size(), 199u);
  // One pair too many fails the lookup; the list is not cut to 199.
  links.Chain(kTable, std::vector<LinkWriter::Pair>(200, {1, 1}));
  EXPECT_FALSE(LookUp());
}

}  // namespace
}  // namespace kvcg::test
