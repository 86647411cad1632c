// A resource file with one structural damage, then one job of any kind: the job is refused at its
// start or its first page's with a code, or prints just what the undamaged file prints, and
// nothing crashes or leaks.
#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "resource/packed_block.h"
#include "tests/failures/small_job.h"
#include "tests/support/explore.h"
#include "tools/resource/resource_writer.h"
#include "weave/container.h"

namespace kvcg::test {
namespace {

using enum tools::PrinterLanguage;
using tools::Block;
using tools::ResourceWriter;

constexpr POINT kPageSize{64, 24};
constexpr size_t kHeaderSize = 32;
constexpr uint16_t kWeaveResource = 256;
// A packed block's magic, stream length and size; the weave resource's container header, whose
// fifth byte says whether it is packed.
constexpr int kPackedHeaderSize = 16;
constexpr int kContainerSize = 9;
constexpr int kPackedFlagAt = 4;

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

// A present block that its parser or its unpacker refuses is no missing one: the job neither falls
// back nor prints without the block's calibration or its link values.
TEST(DamagedResourceFile, ABlockThatIsPresentButDamagedEndsTheJob) {
  const QuietErrors quiet;
  struct Case {
    JobKind kind;
    uint16_t type;
    uint16_t id;
  };
  const JobKind language3{.name = "Language3", .language = kLanguage3, .calibrated = true};
  const JobKind language2{.name = "Language2", .language = kLanguage2, .calibrated = true};
  const Case cases[] = {
      {language3, ResourceWriter::kEngineType, 2100},  // the raster calibration's index, packed
      {language3, ResourceWriter::kEngineType, 3100},  // the IMS calibration's index, packed
      {language3, ResourceWriter::kEngineType, 3091},  // the raster calibration's micro table
      {language2, ResourceWriter::kEngineType, 3091},
      {language2, ResourceWriter::kEngineType, 110},  // a LUT, packed
  };
  for (const Case& c : cases) {
    const ResourceWriter sample = tools::SampleResources(c.kind.sample);
    ASSERT_EQ(SmallJob(c.kind, kPageSize).Print().code, 0);
    const Block& data = sample.entries().at({c.type, c.id});
    for (const size_t length : {data.size() / 2, data.size() - 1}) {
      ResourceWriter resources = sample;
      resources.Add(c.type, c.id, Block(data.begin(), data.begin() + length));
      const Outcome outcome = SmallJob(c.kind, kPageSize, resources.Finish()).Print();
      EXPECT_EQ(outcome.code, 1004) << c.kind.name << " " << c.id << " cut to " << length;
    }
  }
  // A link node cut short, one that leads back to itself and one that names a value for a table
  // read as missing ones: where the job reads such a node, it ends.
  const ResourceWriter sample = tools::SampleResources(language2.sample);
  SmallJob undamaged(language2, kPageSize);
  ASSERT_EQ(undamaged.Print().code, 0);
  using Damage = Block (*)(Block node, uint16_t name);
  const Damage cut_short = [](Block node, uint16_t) { return Block(node.begin(), node.end() - 2); };
  const Damage looped = [](Block node, uint16_t name) {
    StoreLe<uint16_t>(&node[4], name);
    return node;
  };
  const Damage names_a_value = [](Block node, uint16_t) {
    StoreLe<uint16_t>(&node[0], 0);  // a node of a multi-key table, which it names as 5
    StoreLe<uint16_t>(&node[2], 5);
    return node;
  };
  for (const Damage damage : {cut_short, looped, names_a_value}) {
    int refused = 0;
    for (const auto& [key, data] : sample.entries()) {
      if (key.first != ResourceWriter::kLinkType || data.size() != 6) continue;
      ResourceWriter resources = sample;
      resources.Add(key.first, key.second, damage(data, key.second));
      SmallJob job(language2, kPageSize, resources.Finish());
      const Outcome outcome = job.Print();
      if (outcome.code == 1004) {
        ++refused;
      } else {
        EXPECT_EQ(outcome.code, 0) << key.second;
        EXPECT_TRUE(job.stream() == undamaged.stream()) << key.second;
      }
    }
    EXPECT_GT(refused, 0);
  }
}

// Drawn: every kind of job above on each encoding, with and without dot counts; the file cut, one
// entry cut (the file rewritten around it), an entry's size made larger (up to past the end of the
// file, but not to where a later entry ends) or smaller, a byte of the magic, length or size of a
// packed block or of the weave resource's container changed, the size that the container states
// set to any value up to twice its own, and bits of a packed body flipped
// (which may print other values with success, as no format can tell a flipped literal from the one
// it replaced). Left out: a cut where an entry or its fill ends, which no format can tell from a
// file with fewer entries; changed value bytes (versions among them), which no format can check;
// and the weave engine's own interface, which the weave tests damage.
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
    const int damage = random.Between(0, 5);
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
      case 2: {
        // Not so that the entry ends where a later one does: that file would read as one without
        // the entries in between, which no format can tell.
        const uint32_t grown = random.OneIn(2) ? 0x80000000u : entry.size + random.Between(1, 4096);
        const size_t end = entry.header + kHeaderSize + ((grown + 3) & ~size_t{3});
        if (std::ranges::any_of(entries, [&](const Placed& e) { return e.fill_end == end; })) {
          return;
        }
        StoreLe<uint32_t>(&file[entry.header], grown);
        break;
      }
      case 3:
        StoreLe<uint32_t>(&file[entry.header], random.Between(0, std::max<int>(entry.size, 1) - 1));
        break;
      case 5: {
        // The size that the weave resource's container states, smaller or larger than its own.
        const auto weave = std::ranges::find(
            entries, std::pair{ResourceWriter::kWeaveType, kWeaveResource}, &Placed::key);
        if (weave == entries.end()) return;
        uint8_t* header = &file[weave->header + kHeaderSize];
        const auto own = static_cast<int>(weave::ContainerContentSize(header));
        const int stated = random.Between(0, 2 * own);
        // Its bytes stand in the order 6, 8, 5, 7 from the lowest.
        uint8_t bytes[4];
        StoreLe<uint32_t>(bytes, static_cast<uint32_t>(stated));
        header[6] = bytes[0];
        header[8] = bytes[1];
        header[5] = bytes[2];
        header[7] = bytes[3];
        detail = "weave container stating " + std::to_string(stated) + " of " + std::to_string(own);
        break;
      }
      default: {
        // A size or signature field of a packed block, or of the weave resource's container, or
        // bits of a packed body. Of the weave resource only the container is drawn: its version
        // and the rest are values.
        const bool weave = entry.key == std::pair{ResourceWriter::kWeaveType, kWeaveResource};
        const Bytes stored = Bytes(file).subspan(entry.header + kHeaderSize, entry.size);
        if (!weave && !IsPackedBlock(stored)) return;
        const auto [fields_at, fields_end] =
            weave ? std::pair{kPackedFlagAt, kContainerSize + 3} : std::pair{0, kPackedHeaderSize};
        const bool packed = weave ? stored[kPackedFlagAt] == 1 : true;
        const size_t body = weave ? kContainerSize : kPackedHeaderSize;
        const size_t data_at = entry.header + kHeaderSize;
        if (!packed || random.OneIn(2)) {
          const size_t at = data_at + random.Between(fields_at, fields_end - 1);
          file[at] = static_cast<uint8_t>(random.Between(0, 255));
          detail = "byte " + std::to_string(at - data_at);
        } else {
          flipped = true;
          for (int flips = random.Between(1, 3); flips > 0; --flips) {
            file[data_at + random.Between(body, entry.size - 1)] ^= 1 << random.Between(0, 7);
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
