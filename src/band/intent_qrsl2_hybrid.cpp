// Hybrid halftoning of a band: error diffusion runs along each ink on its own, so each ink gets an
// engine instance and a thread. Rings of ink and dot lines lie between the stages.
#include <algorithm>

#include "band/band_errors.h"
#include "band/hybrid_pipeline.h"
#include "band/intent_qrsl2.h"
#include "printmode/resolution_buffer.h"

namespace kvcg {
namespace {

constexpr char kOutputTitle[] = "CIntentX_QRSL2::OutputToIRAC()";

constexpr int kRingRows = 64;

// Below this many dots per channel, starting the threads takes longer than they save.
constexpr int64_t kLeastParallelDots = 8192;

// Lines of different channels share no cache line.
constexpr size_t kLineAlignment = 64;

}  // namespace

// The three stages for the printer rows `first` up to `end` of the walk.
class CIntentX_QRSL2::HybridBand {
 public:
  HybridBand(CIntentX_QRSL2& intent, int64_t first, int64_t end)
      : m_intent(intent),
        m_first(first),
        m_rows(end - first),
        m_group_rows(intent.m_setup.group_size),
        m_channels(intent.m_nChannels),
        m_direct(intent.m_input.IsInkPlanes()),
        m_ink_bytes(m_direct ? 0 : RoundUp(Dots(intent.m_line_width), kLineAlignment)),
        m_dot_bytes(RoundUp<size_t>(intent.m_nDotLineBytes, kLineAlignment)),
        m_start{intent.m_VPos, intent.m_nSkipVPos} {
    const size_t lines = std::min<int64_t>(m_rows, kRingRows) * m_channels;
    HybridRings& rings = intent.m_rings;
    rings.ink.resize(std::max(rings.ink.size(), lines * m_ink_bytes));
    rings.dots.assign(lines * m_dot_bytes, 0);
  }

  // Without `threads` every stage runs on the calling thread.
  ERR_CODE Run(bool threads) {
    const int64_t groups = CeilDiv(m_rows, m_group_rows);
    HybridPipeline pipeline(
        {[this](int64_t group) { return Convert(group); },
         [this](int64_t group, int channel) { return Halftone(group, channel); },
         [this](int64_t group) { return Output(group); }},
        groups, m_channels, kRingRows / m_group_rows);
    const int64_t dots =
        std::min(m_rows, kLeastParallelDots) * Dots(m_intent.m_right - m_intent.m_left);
    return threads && dots >= kLeastParallelDots ? pipeline.Run() : pipeline.RunOnCallingThread();
  }

 private:
  size_t Dots(int pixels) const { return m_intent.m_buffer.GetHConversionValue(pixels, 1); }
  int Rows(int64_t group) const {
    return static_cast<int>(std::min<int64_t>(m_group_rows, m_rows - group * m_group_rows));
  }
  int RingRow(int64_t group) const { return static_cast<int>(group * m_group_rows % kRingRows); }
  // Only a band on the calling thread may see the skip settled, and then by its last group.
  RowPosition At(int64_t group) const {
    return {m_start.vpos + group * m_group_rows, m_start.skip};
  }

  LineTable Lines(std::vector<uint8_t>& ring, size_t line_bytes, int64_t group) const {
    LineTable table{};
    for (int i = 0; i < Rows(group) * m_channels; ++i) {
      table[i] = &ring[(RingRow(group) * m_channels + i) * line_bytes];
    }
    return table;
  }

  ERR_CODE Convert(int64_t group) {
    ComponentTable& inks = m_inks[RingRow(group) / m_group_rows];
    const int64_t row = m_first + group * m_group_rows;
    if (m_direct) {
      inks = m_intent.m_input.Components(m_intent.NextGroup(row, Rows(group), m_direct_lines));
      return kOk;
    }
    const LineGroup lines = m_intent.NextGroup(row, Rows(group), m_intent.m_line_buffers);
    const LineTable converted = Lines(m_intent.m_rings.ink, m_ink_bytes, group);
    std::ranges::copy(converted, inks.begin());
    return Logged(m_intent.CallDQMConvertColor(lines, converted, At(group)),
                  "CIntentX_QRSL2::ExecBandOutHybridParallel()",
                  "failed to CallDQMHalftone() or RasterOut() - 1");
  }

  ERR_CODE Halftone(int64_t group, int channel) {
    LineTable dots = Lines(m_intent.m_rings.dots, m_dot_bytes, group);
    for (int i = 0; i < Rows(group) * m_channels; ++i) {
      if (i % m_channels != channel) dots[i] = nullptr;
    }
    const ERR_CODE result = m_intent.CallDQMHalftoneHT(
        channel, Rows(group), m_inks[RingRow(group) / m_group_rows], dots, At(group));
    if (result != kOk) {
      _DEBUG_MESSAGE_X("CIntentX_QRSL2::ThreadFuncDoDQMHTbyEachColorChannel()",
                       "%2dch : failed to CallDQMHalftoneHT() Pos=%d, ErrorCode=%d", channel,
                       Saturate<int>(group * m_group_rows), result);
    }
    return result;
  }

  ERR_CODE Output(int64_t group) {
    const LineTable dots = Lines(m_intent.m_rings.dots, m_dot_bytes, group);
    m_intent.SetBufferForRasterOut(std::span(dots).first(Rows(group) * m_channels));
    return Logged(m_intent.RasterOut(Rows(group)), kOutputTitle, "failed to RasterOut()");
  }

  CIntentX_QRSL2& m_intent;
  const int64_t m_first;
  const int64_t m_rows;
  const int m_group_rows;
  const int m_channels;
  const bool m_direct;  // the source is made of inks, and needs no conversion
  const size_t m_ink_bytes;
  const size_t m_dot_bytes;
  const RowPosition m_start;
  std::array<ComponentTable, kRingRows / 2> m_inks;
  std::array<LineBuffer, kRingRows> m_direct_lines;
};

ERR_CODE CIntentX_QRSL2::ExecBandOutHybridParallel() {
  const auto blank_logged = [](ERR_CODE result) {
    return Logged(result, kOutputTitle, "failed to EmptyRasterOut()");
  };
  TakeWholeGroups();
  const int64_t ratio = m_buffer.VRatio();
  int64_t first = m_walk.first * ratio;
  const int64_t end = m_walk.end * ratio;
  if (ERR_CODE error = blank_logged(PassBlankRows(first - m_walk.next * ratio))) return error;
  if (ERR_CODE error = SkipUpperMT(first, end)) return error;
  if (ERR_CODE error = ExecHybridRows(first, end, true)) return error;
  return blank_logged(PassBlankRows(m_walk.count * ratio - end));
}

ERR_CODE CIntentX_QRSL2::ExecHybridRows(int64_t first, int64_t end, bool threads) {
  return first < end ? HybridBand(*this, first, end).Run(threads) : kOk;
}

// The workers must know the skip before they make the first dot, and nothing that they read may
// change while they run. So the skip ends here, where the engine's dots would end it on one thread:
// at the first group of rows that has anything on it, or in the group that leaves the page just
// long enough. Blank groups above it only lengthen the skip, counted from the page's top as they
// are there. Moves `row` past what it has done.
ERR_CODE CIntentX_QRSL2::SkipUpperMT(int64_t& row, int64_t end) {
  constexpr char kTitle[] = "CIntentX_QRSL2::SkipUpperMT()";
  if (m_bRasterOut || row >= end) {
    _DEBUG_MESSAGE_X(kTitle, "NoBlank  m_bRasterOut: %d, m_nSkipVPos %d", m_bRasterOut,
                     Saturate<int>(m_nSkipVPos));
    return kOk;
  }
  const int64_t group = m_setup.group_size;
  const int64_t ratio = m_buffer.VRatio();
  int index = m_walk.first;
  while (index < m_walk.end && m_lpInBmp.IsBlank(m_origin.y + m_walk.BandRow(index),
                                                 m_origin.x + m_left, m_origin.x + m_right)) {
    ++index;
  }
  if (index == m_walk.end) {
    _DEBUG_MESSAGE_X(kTitle, "NoBlank  m_bRasterOut: %d, m_nSkipVPos %d", m_bRasterOut,
                     Saturate<int>(m_nSkipVPos));
  }
  const int64_t inked = index == m_walk.end ? end : row + (index * ratio - row) / group * group;
  const int64_t room = std::max<int64_t>(MostSkippable() - m_VPos, 0);
  const int64_t blank = std::min(inked - row, room / group * group);
  if (ERR_CODE error = EmptyRasterOut(blank)) {
    return Logged(error, kOutputTitle, "failed to EmptyRasterOut()");
  }
  row += blank;
  if (row == end) return kOk;

  if (row == inked) {
    m_nSkipVPos = m_VPos;
    _DEBUG_MESSAGE_X(kTitle, "m_bRasterOut: %d, m_nSkipVPos %d, m_top %d, h = %d", m_bRasterOut,
                     Saturate<int>(m_nSkipVPos), m_top, index);
    return CalcSkipVPosMT();
  }
  // The page would become too short below here. That group's output ends the skip.
  const int64_t rows = std::min(group, end - row);
  if (ERR_CODE error = ExecHybridRows(row, row + rows, false)) return error;
  row += rows;
  return kOk;
}

}  // namespace kvcg
