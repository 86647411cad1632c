// A resource file with one structural damage, then one job of any kind: the job is refused at its
// start or its first page's with a code, or prints just what the undamaged file prints, and
// nothing crashes or leaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "tests/failures/small_job.h"
#include "tests/support/explore.h"
#include "tools/resource/resource_writer.h"

namespace kvcg::test {
namespace {

using enum tools::PrinterLanguage;
using tools::Block;
using tools::ResourceWriter;

constexpr POINT kPageSize{64, 24};
constexpr size_t kHeaderSize = 32;

// Every road to the resource file: the front end, the four languages of the core, colour and
// grey, calibrated, hybrid halftoning.
constexpr JobKind kKinds[] = {
    {.name = "FrontEnd", .calibrated = true},
    {.name = "Language3", .language = kLanguage3, .calibrated = true},
    {.name = "Language3Grey", .language = kLanguage3, .gray = true},
    {.name = "Language2", .language = kLanguage2, .calibrated = true},
    {.name = "Hybrid", .language = kLanguage2, .halftone_type = 6},
    {.name = "Raster", .language = kRaster},
    {.name = "PageLanguage", .language = kPage},
    {.name = "PageLanguageGrey", .language = kPage, .gray = true},
};

constexpr tools::StripEncoding kEncodings[] = {
    tools::StripEncoding::kJpeg12, tools::StripEncoding::kRhv2, tools::StripEncoding::kJpeg8};

struct Placed {
  std::pair<uint16_t, uint16_t> key;
  size_t header;    // where the entry's header starts
  size_t size;      // of its data
  size_t data_end;  // where its data ends, and where its fill does
  size_t fill_end;
};

std::vector<Placed> Place(const ResourceWriter& resources) {
  std::vector<Placed> placed;
  size_t at = kHeaderSize;
  for (const auto& [key, data] : resources.entries()) {
    const size_t data_at = at + kHeaderSize;
    placed.push_back(
        {key, at, data.size(), data_at + data.size(), data_at + ((data.size() + 3) & ~size_t{3})});
    at = placed.back().fill_end;
  }
  return placed;
}

bool IsStart(std::string_view call) {
  return call == "InitJob" || call == "InitPage" || call == "kvcgSetResource" ||
         call == "kvcgStartJob" || call == "kvcgStartPage";
}

// Drawn: the file cut, one entry cut (the file rewritten around it), an entry's size made larger
// (up to past the end of the file) or smaller, a count, size or offset field inside a packed block
// changed, and bits of a packed body flipped (which may print other values with success, as no
// format can tell a flipped literal from the one it replaced). Left out: a cut where an entry or
// its fill ends, which no format can tell from a file with fewer entries; changed value bytes,
// which no format can check; and the weave engine's own interface, which the weave tests damage.
TEST(DamagedResourceFile, NothingPrintsFromDamageButWhatTheFileSays) {
  const QuietErrors quiet;
  int refused = 0;
  int printed_whole = 0;
  // What each kind of job prints from the undamaged file.
  std::map<std::tuple<int, int, bool>, std::vector<uint8_t>> expected;
  Explore(400, [&](uint32_t, Random& random) {
    const int kind_index = random.Between(0, std::size(kKinds) - 1);
    const int encoding = random.Between(0, std::size(kEncodings) - 1);
    JobKind kind = kKinds[kind_index];
    kind.sample.encoding = kEncodings[encoding];
    kind.sample.count_dots = random.OneIn(2);
    const ResourceWriter sample = tools::SampleResources(kind.sample);
    const Block whole = sample.Finish();
    const std::vector<Placed> entries = Place(sample);
    const Placed& entry = entries[random.Between(0, entries.size() - 1)];
    const Block& data = sample.entries().at(entry.key);

    Block file = whole;
    const int damage = random.Between(0, 4);
    std::string detail;
    bool flipped = false;
    switch (damage) {
      case 0: {
        size_t length;
        do {
          length = random.Between(0, static_cast<int>(file.size()) - 1);
        } while (length >= kHeaderSize && std::ranges::any_of(entries, [&](const Placed& e) {
                   return length >= e.data_end && length <= e.fill_end;
                 }));
        file.resize(length);
        break;
      }
      case 1: {
        ResourceWriter resources = sample;
        resources.Add(entry.key.first, entry.key.second,
                      Block(data.begin(),
                            data.begin() + random.Between(0, std::max<int>(data.size(), 1) - 1)));
        file = resources.Finish();
        break;
      }
      case 2:
        StoreLe<uint32_t>(&file[entry.header],
                          random.OneIn(2) ? 0x80000000u : entry.size + random.Between(1, 4096));
        break;
      case 3:
        StoreLe<uint32_t>(&file[entry.header], random.Between(0, std::max<int>(entry.size, 1) - 1));
        break;
      default: {
        // A field of a packed block's header, or bits of its body.
        const size_t data_at = entry.header + kHeaderSize;
        if (entry.size < 16) return;
        if (random.OneIn(2)) {
          const size_t at = data_at + random.Between(0, 15);
          file[at] = static_cast<uint8_t>(random.Between(0, 255));
          detail = "byte " + std::to_string(at - data_at);
        } else {
          flipped = true;
          for (int flips = random.Between(1, 3); flips > 0; --flips) {
            file[data_at + random.Between(16, entry.size - 1)] ^= 1 << random.Between(0, 7);
          }
        }
        break;
      }
    }
    if (file == whole) return;
    SCOPED_TRACE(testing::Message()
                 << kind.name << ", damage " << damage << " of entry " << entry.key.first << "/"
                 << entry.key.second << " (" << entry.size << " bytes), file of " << file.size()
                 << " " << detail);

    const std::tuple key{kind_index, encoding, kind.sample.count_dots};
    if (!expected.contains(key)) {
      SmallJob undamaged(kind, kPageSize, whole);
      ASSERT_EQ(undamaged.Print().code, 0);
      expected[key] = undamaged.stream();
    }
    SmallJob job(kind, kPageSize, file);
    const Outcome outcome = job.Print();
    EXPECT_EQ(outcome.leaked_blocks, 0);
    if (outcome.code != 0) {
      ++refused;
      EXPECT_TRUE(IsStart(outcome.call)) << outcome.call << " " << outcome.code;
    } else {
      ++printed_whole;
      // The packed code has no check sum: a flipped bit may turn one literal into another.
      EXPECT_TRUE(flipped || job.stream() == expected[key]) << "printed with success";
    }
  });
  RecordProperty("refused", refused);
  RecordProperty("printed_whole", printed_whole);
}

}  // namespace
}  // namespace kvcg::test
