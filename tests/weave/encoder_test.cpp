// The run-length coders and the commands that only host-side weaving sends.
#include "platform/cpu.h"
#include "tests/support/data.h"
#include "tests/weave/rig.h"
#include "weave/raster_encoder.h"
#include "weave/run_length.h"

namespace kvcg::test {
namespace {

using tools::Block;
using namespace weave;

// Run by run, as slowly as it can be said.
Block ModelCode(const Block& line, int parameter) {
  // Taken as an int, so that -128 has an absolute value.
  const int shortest = std::abs(parameter);
  const int count = static_cast<int>(line.size());
  // A run is cut at 128 bytes. What is left of a longer one counts as a new run.
  const auto run_at = [&](int at) {
    int length = 1;
    while (at + length < count && length < 128 && line[at + length] == line[at]) ++length;
    return length;
  };
  Block code;
  for (int at = 0, length = 0; at < count; at += length) {
    length = run_at(at);
    // A run is written as 1 - length and its byte: 4 gives FD, and 128 gives 81.
    if (length >= shortest) {
      code.insert(code.end(), {static_cast<uint8_t>(1 - length), line[at]});
      continue;
    }
    // A positive parameter puts this many bytes into the literal without looking for runs among
    // them. With 3, ABCCCC starts with ABC and leaves a run of three. With -3 the literal stops
    // before the first C and leaves a run of four.
    if (parameter > 0) length = std::min(shortest, count - at);
    // Runs too short to be coded join the literal whole, so the length can pass 127 in one step.
    while (length < 128 && at + length < count && run_at(at + length) < shortest) {
      length += run_at(at + length);
    }
    // A literal holds 127 bytes at most. The bytes cut off are looked at again from their start,
    // since `at` moves on by the cut length.
    length = std::min(length, 127);
    code.push_back(length - 1);
    code.insert(code.end(), &line[at], &line[at] + length);
  }
  return code;
}

Block Code(const Block& line, int parameter) {
  // The coder writes without being told the size of its output, so the block has to have the full
  // room beforehand. It is then cut to the length that the coder returns.
  Block code(RunLengthRoom(line.size()));
  const auto coder = parameter > 0 ? KVC_RunLengthEncoding_Plus : KVC_RunLengthEncoding_Minus;
  code.resize(coder(line, code.data(), static_cast<int8_t>(parameter)));
  return code;
}

// In the last line, 129 equal bytes are a full run of 128 and a single byte, which is below 2 and
// so becomes a literal of one.
TEST(RunLength, TheCodersDifferInWhereALiteralMayEnd) {
  EXPECT_EQ(Code(Hex("'ABCCCC'"), 3), Hex("02 'ABC' FE 'C'"));
  EXPECT_EQ(Code(Hex("'ABCCCC'"), -3), Hex("01 'AB' FD 'C'"));
  EXPECT_EQ(Code(Block(129, 'A'), 2), Hex("81 'A' 00 'A'"));
}

TEST(RunLength, MatchesItsModelOnEveryProcessor) {
  Random random(3);
  for (int round = 0; round < 1500; ++round) {
    Block line;
    const int longest_run = std::array{1, 2, 4, 9, 70, 300}[round % 6];
    const size_t size = random.Between(0, round % 5 == 0 ? 700 : 140);
    while (line.size() < size) {
      // The range of values grows with the round from only 0 and 1 up to 241. With few values,
      // neighbouring stretches often join into longer runs.
      line.resize(line.size() + random.Between(1, longest_run),
                  random.Between(0, round % 7 * 40 + 1));
    }
    // The last stretch may overshoot, so the line is cut to the size drawn.
    line = Block(line.begin(), line.begin() + size);
    for (const int parameter : {1, 2, -2, 3, -3, 4, -5, 66, 127, -128}) {
      const Block expected = ModelCode(line, parameter);
      ASSERT_EQ(Code(line, parameter), expected) << round << " with " << parameter;
      ASSERT_EQ(RunLengthSize(line, parameter), expected.size());
      // Until the end of this turn the portable code is in force, and it must give the same bytes
      // as the call before it.
      const PortableCodeOnly portable;
      ASSERT_EQ(Code(line, parameter), expected) << round << " with " << parameter;
    }
  }
}

TEST(RunLength, CodesZerosLikeAnyOtherLine) {
  for (const int parameter : {1, 2, -3, 127, -128}) {
    // The counts lie around the limits of 127 and 128. With parameter 2, 300 zeros are runs of
    // 128, 128 and 44, so 81 00 81 00 D5 00, and no zeros give no bytes.
    for (const size_t count : {0, 1, 2, 127, 128, 129, 255, 300}) {
      Block code(RunLengthRoom(count));
      code.resize(EncodeZeros(count, code.data(), parameter));
      EXPECT_EQ(code, ModelCode(Block(count), parameter));
    }
  }
}

// The order of the members matters: the platform is built from the callbacks' table, and the
// commands point into the bytes.
class RasterEncoderTest : public testing::Test {
 protected:
  Block Sent() { return std::exchange(m_callbacks.sent, {}); }

  TestPlatform m_callbacks;
  Platform m_platform{m_callbacks.table};
  const Block m_bytes = Hex("07 07  20 21");
  CommandPart m_commands{.dot_size = 0x11,
                         .method = 0x01020304,
                         .settings = m_bytes,
                         .base_resolution = 1440,
                         .horizontal_resolution = 360,
                         .vertical_resolution = 90,
                         .run_length = 2,
                         .bit_field = 2,
                         .source_colors = Bytes(m_bytes).first(2),
                         .target_colors = Bytes(m_bytes).last(2),
                         .flags = CommandPart::kTranslateColors};
};

TEST_F(RasterEncoderTest, OpensAPage) {
  const auto open = [&](uint32_t omitted, bool send_tc) {
    RasterEncoder encoder = RasterEncoder::KVC_Constructor(m_platform, m_commands, 0, 4, 1);
    encoder.KVC_SetCmdOption({omitted, 0});
    encoder.KVC_StartPage(-5);
    encoder.KVC_SendInitializeCommand(-3, send_tc);
  };
  open(0, true);
  EXPECT_EQ(m_callbacks.flushes, std::vector{m_callbacks.sent.size()});
  // A005 is the base resolution of 1440, followed by 1440 / 90 = 16 and 1440 / 360 = 4.
  EXPECT_EQ(Sent(), Hex("1B'(D' 0400 A005 10 04  1B'(m' 0400 04030201  1B'(f' 0500 01 07072021"
                        "1B'(e' 0200 00 11  1B'(v' 0400 02000000  1B'(d' 0100 00"));
  for (const int code : {4012, 4013, 4014, 4015, 4022, 4016, 4023}) {
    ++m_callbacks.failing_send;
    // Counting restarts with each opening while the failing send moves on by one, so every send in
    // turn shows its own code.
    m_callbacks.sends = 0;
    EXPECT_EQ(CodeOf([&] { open(0, true); }), code);
  }
  // Discards what the failed openings had sent.
  Sent();
  m_commands.settings = {};
  m_commands.flags = CommandPart::kShortMethod;
  open(IRACD_CMD_NO_DOT_SIZE, false);
  EXPECT_EQ(Sent(), Hex("1B'(D' 0400 A005 10 04  1B'(m' 0100 04"));
}

TEST_F(RasterEncoderTest, MovesOnceByWhatIsPending) {
  RasterEncoder encoder = RasterEncoder::KVC_Constructor(m_platform, m_commands, 0, 4, 1);
  // The two amounts add up to one move of 9, and the second KVC_SendVPos finds nothing left to
  // send. Later the position is 10 + 3 = 13, so going to 12 is a move of -1. KVC_SendVPosZero
  // sends its move although it is 0.
  encoder.KVC_Set_arc_vpos(4);
  encoder.KVC_Set_arc_vpos(5);
  encoder.KVC_SendVPos(0);
  encoder.KVC_SendVPos(0);
  EXPECT_EQ(encoder.KVC_SetVPos(10), 10);
  encoder.KVC_ChangeCurrentHeadPos(3);
  encoder.KVC_SendVPos(12);
  encoder.KVC_SendVPosZero();
  EXPECT_EQ(Sent(), Hex("1B'(v' 0400 09000000  1B'(v' 0400 FFFFFFFF  1B'(v' 0400 00000000"));
  EXPECT_EQ(CodeOf([&] { encoder.KVC_SendHPos(-1); }), 4001);
}

TEST_F(RasterEncoderTest, SendsImagesLineByLineOrCodedAhead) {
  RasterEncoder encoder = RasterEncoder::KVC_Constructor(m_platform, m_commands, 0, 4, 2);
  const Block blank(4);
  encoder.KVC_SendRasterImage_head({.color = 7, .width = 4, .lines = 2, .compress = true},
                                   blank.data());
  encoder.KVC_SendRasterImage_data(m_bytes.data(), false);
  encoder.KVC_SendRasterImage_data(blank.data(), true);
  // The last matching entry of the translation table counts.
  EXPECT_EQ(Sent(), Hex("1B'i' 21 01 03 0400 0200  FF07 01 2021  FD00"));

  // This header states the size of the data, so the lines are coded before it is sent. Both calls
  // code four zeros as FD 00, which makes 4 bytes and leaves no trace of which operand ran first.
  const size_t size =
      encoder.KVC_EncodeNullRastergraphics(4) + encoder.KVC_EncodeRastergraphics(blank);
  encoder.KVC_SendRasterImage_head_multi({1, 4, 2, true, 2, size});
  encoder.KVC_SendRasterImage_data_multi(nullptr);
  EXPECT_EQ(Sent(), Hex("1B'i' 01 05 02 0400 0200 02 04000000  FD00 FD00"));
  // 65536 lines no longer fit the header's two bytes. The width is already refused at 32768.
  EXPECT_EQ(CodeOf([&] { encoder.KVC_SendRasterImage_head({.width = 32768}, nullptr); }), 4002);
  EXPECT_EQ(CodeOf([&] { encoder.KVC_SendRasterImage_head_multi({.lines = 65536}); }), 4003);
}

}  // namespace
}  // namespace kvcg::test
