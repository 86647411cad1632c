#include "frontend/print_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/support/data.h"

namespace kvcg::frontend {
namespace {

using test::Hex;

std::vector<uint8_t> written;
std::function<int(int count)> answer;

void Connect(std::function<int(int)> new_answer) {
  written.clear();
  answer = std::move(new_answer);
  SetPrintStream([](const unsigned char* bytes, int count) {
    const int taken = answer(count);
    written.insert(written.end(), bytes, bytes + std::clamp(taken, 0, count));
    return taken;
  });
}

int TakeAll(int count) { return count; }

std::vector<uint8_t> Header(const std::string& job_id_bytes) {
  std::vector<uint8_t> header =
      Hex("00 00 00 1B 01 '@KJL 1284.4' 0A '@KJL     ' 0A  1B 40  1B 40"
          "1B 28 52 08 00 00 'REMOTE1'  'JX' 39 00 00 00  01 01 01  08 04 'QRSL'  20 0B 01" +
          job_id_bytes +
          "000000000000  0C 05 0000000000  0D 05 0000000000  18 0A 'QRSLdriver'  17 05 'Linux'"
          "1B 00 00 00");
  for (int block = 0; block < 2; ++block) {
    for (const uint8_t byte : Hex("1B 28 64 FF 7F")) header.push_back(byte);
    header.resize(header.size() + 32767);
  }
  return header;
}

TEST(PrintStream, HeaderCarriesTheJobNumber) {
  for (const auto& [id, bytes] : {std::pair("1234", "D2040000"), std::pair("job7", "00000000"),
                                  std::pair(" +7b1", "07000000"), std::pair("-2", "FEFFFFFF"),
                                  std::pair("4294967301", "05000000")}) {
    Connect(TakeAll);
    EXPECT_EQ(StartJob(id), KVCG_OK);
    EXPECT_EQ(written, Header(bytes)) << id;
  }
}

TEST(PrintStream, ShortCountsAreContinued) {
  Connect([](int count) { return std::min(count, 3); });
  EXPECT_EQ(StartJob("1"), KVCG_OK);
  EXPECT_EQ(written, Header("01000000"));
  written.clear();
  EXPECT_EQ(EndJob(), KVCG_OK);
  EXPECT_EQ(written, Hex("1B 40  1B 28 52 08 00 00 'REMOTE1'  'LD' 00 00"
                         "'JX' 05 00 00 00 01 01 02  1B 00 00 00"));
}

TEST(PrintStream, ExcessCountsAndShortBlocksFailOnlyThemselves) {
  Connect([](int count) { return count + 1; });
  EXPECT_EQ(StartJob("1"), KVCG_ERR_FAILED);
  EXPECT_EQ(EndJob(), KVCG_ERR_FAILED);

  const uint8_t block[4] = {};
  for (const int taken : {-1, 0, 3, 5}) {
    Connect([=](int) { return taken; });
    EXPECT_FALSE(print_spool(nullptr, block, 4));
  }
  Connect(TakeAll);
  EXPECT_TRUE(print_spool(nullptr, block, 4));
  EXPECT_EQ(StartJob("1"), KVCG_OK);
}

// Each job begins with a reset of the printer, so a header or trailer that was lost fails its own
// job alone, wherever the stream gave up.
TEST(PrintStream, ARefusedWriteFailsOnlyItsOwnJob) {
  const std::vector<uint8_t> trailer =
      Hex("1B 40  1B 28 52 08 00 00 'REMOTE1'  'LD' 00 00"
          "'JX' 05 00 00 00 01 01 02  1B 00 00 00");
  for (const int refusal : {0, -5}) {
    for (const size_t taken : {size_t{0}, size_t{30}, Header("01000000").size() - 1}) {
      Connect([=](int count) {
        return written.size() < taken ? std::min<int>(count, taken - written.size()) : refusal;
      });
      EXPECT_EQ(StartJob("1"), KVCG_ERR_FAILED);
      EXPECT_EQ(written.size(), taken);
      Connect(TakeAll);
      EXPECT_EQ(StartJob("2"), KVCG_OK) << refusal << " after " << taken;
      EXPECT_EQ(written, Header("02000000"));
    }
    Connect([=](int count) { return written.size() < 4 ? count : refusal; });
    EXPECT_EQ(EndJob(), KVCG_ERR_FAILED);
    Connect(TakeAll);
    EXPECT_EQ(StartJob("3"), KVCG_OK);
    EXPECT_EQ(EndJob(), KVCG_OK);
    written.erase(written.begin(), written.end() - trailer.size());
    EXPECT_EQ(written, trailer);
  }
}

}  // namespace
}  // namespace kvcg::frontend
