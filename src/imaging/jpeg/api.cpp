/*
 * Takes one image strip through its life: Open checks the arguments, derives all settings from the
 * pattern and writes the header, SetData lends one MCU row, Compress codes it in chunks, and Close
 * ends the stream. `m_input_consumed` decides whose turn it is: SetData refuses a new row until
 * Compress has finished the last one. `m_lines_done` tells how high the next row is and whether
 * Close may finish. Wrong arguments and calls out of turn are thrown as ERR values.
 */
#include "imaging/jpeg/api.h"

#include "platform/arithmetic.h"
#include "platform/cpu.h"

namespace kvcg {

using namespace jpeg;

namespace {

using Order = SDataPattern::Order;
using Layout = SDataPattern::Layout;
using Sampling = SDataPattern::Sampling;
using Quality = SDataPattern::Quality;

constexpr size_t kMinHeaderBuffer = 3072;
constexpr size_t kMinChunk = 2048;
constexpr size_t kMinCloseBuffer = 4096;

struct SamplingRow {
  int across;
  int down;
  const Converter<float>& from_rgb;
  const Converter<float>& from_bgr;
};
// Indexed by the value of Sampling, so the rows must keep the order of its enumerators.
constexpr SamplingRow kSamplings[] = {
    {1, 1, RgbToYuv111_Float, BgrToYuv111_Float},
    {1, 2, RgbToYuvH211_Float, BrgToYuvH211_Float},
    {2, 1, RgbToYuvW211_Float, BgrToYuvW211_Float},
    {2, 2, RgbToYuv411_Float, BgrToYuv411_Float},
};

struct StepsPair {
  const Steps& luma;
  const Steps& chroma;
};
constexpr StepsPair kStepsByQuality[] = {
    {kYQuantumT8, kCQuantumT8}, {kYQuantumT10, kCQuantumT10}, {kYQuantumT12, kCQuantumT12}};
constexpr StepsPair kFineAcSteps = {kYQuantumT10_16, kCQuantumT10_16};

void Require(bool holds) {
  if (!holds) throw ERR::kBadArgument;
}

// SetUp and the header use these values as table indexes, so they must be checked first. The mono
// sampling has no row in kSamplings and is accepted for grey only.
void Validate(const SDataPattern& pattern) {
  Require(pattern.range_mode >= 1 && pattern.range_mode <= 8);
  Require(pattern.layout <= Layout::kSpareLast);
  Require(pattern.order <= Order::kGrey);
  Require(pattern.quality <= Quality::kQ12);
  Require(pattern.sampling <= (pattern.order == Order::kGrey ? Sampling::kMono : Sampling::k2x2));
}

// Every stream holds at least 1440 blocks: a smaller image is extended with white to the right.
int WhiteMcusPerRow(int width, int height) {
  constexpr int kMinBlocks = 1440;
  const int across = CeilDiv(width, kBlockSide);
  const int down = CeilDiv(height, kBlockSide);
  // The + 1 makes up for the division rounding down: 100 x 7 blocks get 1440 / 7 - 100 + 1 = 106
  // more, and 206 * 7 = 1442. The result is added as MCUs, so larger MCUs add more than the
  // minimum.
  return across * down < kMinBlocks ? kMinBlocks / down - across + 1 : 0;
}

}  // namespace

void CJpegAPI::InitAPI() {
  m_pitch = 0;
  m_next_mcu = 0;
  m_lines_done = 0;
  m_input_consumed = true;
}

size_t CJpegAPI::Open(MutableBytes out, int width, int height, SDataPattern& pattern, size_t pitch,
                      Bytes application_data) {
  pattern.dct = SDataPattern::Dct::kFloat;
  Require(out.size() >= kMinHeaderBuffer && out.size() >= application_data.size());
  Require(width >= 1 && width <= kJpegMaxSide && height >= 1 && height <= kJpegMaxSide);
  Validate(pattern);
  m_pattern = pattern;
  m_comment = {};
  m_pitch = pitch;
  SetUp(width, height);
  // The pixel size is known only after SetUp.
  Require(pitch >= width * m_colour.pixel_size);

  m_stream.InitStream(out);
  WriteHeader(application_data);
  ConvTable();
  return m_stream.position();
}

void CJpegAPI::SetUp(int width, int height) {
  const bool grey = m_pattern.order == Order::kGrey;
  const SamplingRow& sampling = kSamplings[grey ? 0 : static_cast<int>(m_pattern.sampling)];
  m_frame = {width, height, grey ? 1 : 3, sampling.across, sampling.down};
  m_white_mcus = WhiteMcusPerRow(width, height);

  m_colour.range = MakeRangeTable(m_pattern.range_mode);
  m_colour.pixel_size = m_frame.components + (m_pattern.layout != Layout::kPacked);
  m_colour.float_transform = m_pattern.float_transform == 1;
  m_converter = m_pattern.order == Order::kBgr ? sampling.from_bgr : sampling.from_rgb;

  const StepsPair& steps =
      FineAc() ? kFineAcSteps : kStepsByQuality[static_cast<int>(m_pattern.quality)];
  SetJpegQuality(steps.luma, steps.chroma);

  // The vector code is used for this combination alone; every other pattern takes the scalar path
  // in SelectCompressColor.
  m_use_avx2 = UseAvx2() && m_pattern.layout == Layout::kSpareLast &&
               m_pattern.sampling == Sampling::k1x1 && m_colour.float_transform &&
               m_pattern.range_mode != SDataPattern::kHalfRange &&
               m_pattern.range_mode != SDataPattern::kThreeQuarterRange;
}

void CJpegAPI::SetData(Bytes rows, size_t capacity) {
  Require(capacity >= kMinChunk);
  if (!m_input_consumed) throw ERR::kInputPending;
  Require(RowLines() > 0);
  // The last line need not fill its pitch: 8 lines of 100 three-byte pixels at a pitch of 304 need
  // 7 * 304 + 300 = 2428 bytes.
  Require(rows.size() >= (RowLines() - 1) * m_pitch + m_frame.width * m_colour.pixel_size);
  m_rows = rows.data();
  m_capacity = capacity;
  m_next_mcu = 0;
  m_input_consumed = false;
}

CJpegAPI::Chunk CJpegAPI::Compress(MutableBytes out) {
  if (m_input_consumed) return {Progress::kNoInput, 0};
  Require(out.size() >= m_capacity);
  m_stream.InitStream(out.first(m_capacity));
  // The chunk may be full before any MCU is coded; the row then waits for the next call.
  if (m_stream.IsFull()) return {Progress::kChunkFull, m_capacity};

  const bool lower = RowLines() < McuHeight();
  const Progress progress =
      IsGrey() ? (lower ? Comp_Mono_Lower() : Comp_Mono()) : (lower ? Comp_Lower() : Comp());
  // The white MCUs must wait until the row is done. If its last MCU filled the chunk, the next
  // call finds nothing left to walk and goes straight on to them.
  if (progress == Progress::kChunkFull) return {progress, m_capacity};

  if (IsGrey()) {
    UniColor_QuickMono(255, m_white_mcus);
  } else {
    UniColor_Quick({255, 255, 255}, m_white_mcus);
  }
  m_stream.Commit();
  m_stream.HoldBackTail(kUnit);
  return {progress, m_stream.position()};
}

size_t CJpegAPI::Close(MutableBytes out) {
  Require(out.size() >= kMinCloseBuffer);
  m_stream.InitStream(out);
  m_stream.SetDataAll();
  // Each finished row adds its lines, so a stream that lacks a row is refused here.
  if (m_lines_done != m_frame.height) throw ERR::kLinesMissing;
  while ((m_stream.position() + m_stream.spilled()) % kUnit != 0) m_stream.SetByte(0);
  return WholeLength();
}

}  // namespace kvcg
