#include "core/record_upgrade.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kvcg::test {
namespace {

// Upgrades a record of 0x11 bytes from a block of exactly `size` bytes.
template <class Record>
std::optional<Record> Upgrade(std::optional<Record> (*upgrade)(const Record*), uint16_t version,
                              size_t size) {
  std::vector<uint8_t> block(size, 0x11);
  std::memcpy(block.data(), &version, sizeof version);
  return upgrade(reinterpret_cast<const Record*>(block.data()));
}

// Every version is read to its last byte, and the sanitizer sees any byte beyond.
template <class Record>
void CheckEveryVersion(std::optional<Record> (*upgrade)(const Record*), std::vector<size_t> sizes) {
  EXPECT_FALSE(Upgrade(upgrade, 0, 2));
  const size_t current = sizes.size();
  sizes.push_back(sizes.back());  // a version from the future
  for (size_t version = 1; version <= sizes.size(); ++version) {
    SCOPED_TRACE(version);
    const size_t size = sizes[version - 1];
    const Record copy = Upgrade(upgrade, version, size).value();
    EXPECT_EQ(copy.version, current);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&copy);
    EXPECT_EQ(bytes[size - 1], 0x11);
  }
}

TEST(RecordUpgrade, ReadsExactlyTheCallersVersion) {
  CheckEveryVersion(GetPRTSTRUCT3, {94, 104, 120, 152, 160, 164, 180, 192, 200, 208, 224, 228});
  CheckEveryVersion(GetMEDIAOPT, {26, 32, 34, 36, 40, 40, 52, 120, 128});
  CheckEveryVersion(GetJOBDATA, {52, 76, 108, 124, 140, 144});
  CheckEveryVersion(GetHTSTRUCT3, {64, 72, 96, 100, 104});
}

TEST(RecordUpgrade, FillsWhatOlderVersionsLack) {
  const PRTSTRUCT3 first = *Upgrade(GetPRTSTRUCT3, 1, sizeof(PRTSTRUCT3));
  EXPECT_EQ(first.lut_format, first.prt_format);
  EXPECT_EQ(first.quality_type, 1);
  EXPECT_EQ(first.lpRemoteCmd, nullptr);
  EXPECT_EQ(Upgrade(GetPRTSTRUCT3, 12, sizeof(PRTSTRUCT3))->lpCheckFunc, nullptr);
  PRTSTRUCT3 checked{};
  checked.version = 12;
  checked.src_format = -1;
  checked.lpCheckFunc = [](void*, void*, void*) { return 1; };
  EXPECT_EQ(GetPRTSTRUCT3(&checked)->lpCheckFunc, checked.lpCheckFunc);
  checked.src_format = 0;
  EXPECT_EQ(GetPRTSTRUCT3(&checked)->lpCheckFunc, nullptr);

  const MEDIAOPT fourth = *Upgrade(GetMEDIAOPT, 4, sizeof(MEDIAOPT));
  EXPECT_EQ(fourth.field, 0x111u);
  EXPECT_EQ(fourth.multi_duty[15], 1024);
  EXPECT_EQ(Upgrade(GetMEDIAOPT, 9, sizeof(MEDIAOPT))->reserved[2], 0);

  const JOBDATA job = *Upgrade(GetJOBDATA, 1, sizeof(JOBDATA));
  EXPECT_EQ(job.HostNameType, -1);
  EXPECT_EQ(job.dwJobID, 0u);
}

TEST(RecordUpgrade, SplitsDepthAndPlanesOffTheSourceFormat) {
  for (const auto& [given, format, deep, planar] : {std::array{1, 1, 0, 0},
                                                    {132, 4, 1, 0},
                                                    {1135, 7, 1, 1},
                                                    {138, 10, 1, 0},
                                                    {1104, 104, 0, 1}}) {
    const SourceLayout layout = SplitSourceFormat(given);
    EXPECT_EQ(layout.format, format);
    EXPECT_EQ(layout.b16BitColorMode, deep);
    EXPECT_EQ(layout.bPlanarFormat, planar);
  }
}

}  // namespace
}  // namespace kvcg::test
