// The halftone driver's place on the page. A blank top can be fed past instead of woven: until the
// first dot its rows only add to the skip, for as long as the rest is still long enough to weave.
#include <algorithm>

#include "band/band_errors.h"
#include "band/brs.h"
#include "band/dqm_dll.h"
#include "band/halftone.h"
#include "commands/generator.h"
#include "printmode/resolution_buffer.h"

namespace kvcg {
namespace {

constexpr SwitchingPositions kNoSwitching = {0, 1, 0, 0, 0, 0};

}  // namespace

ERR_CODE CHalftone::StartPage() {
  constexpr char kTitle[] = "CHalftone::StartPage()";
  m_bRasterOut = !m_setup.top_skip;
  m_printed = false;
  m_VPos = m_nSkipVPos = 0;
  m_first_printed = -1;

  SwitchingPositions positions = kNoSwitching;
  if (COutModule* output = m_setup.output) {
    if (ERR_CODE error = output->GetSwitchingPosition(positions)) {
      return Logged(error, kTitle, "GetSwitchingPosition Error");
    }
    int32_t minimum = 0;
    if (ERR_CODE error = output->GetMinimumLength(minimum)) {
      return Logged(error, kTitle, "GetMinimumLength Error");
    }
    m_minimum_length = minimum;
  }

  if (int status = m_engine.DQM_StartPage(m_hDQM[0], positions.data())) {
    return Logged(status, kTitle, "DQM_StartPage Error");
  }
  for (int slot = 1; slot <= m_nChannels && m_hDQM[slot]; ++slot) {
    if (int status = m_engine.DQM_StartPage(m_hDQM[slot], positions.data())) {
      _DEBUG_MESSAGE_X(kTitle, "DQM_StartPage Error (ch=%d) Err=%d ", slot, status);
      return status;
    }
  }
  return Logged(EmptyRasterOut(int64_t{m_setup.layout_offset.y} * m_buffer.VRatio()), kTitle,
                "EmptyRasterOut Error");
}

ERR_CODE CHalftone::EndPage() {
  int status = 0;
  for (const DQM_HANDLE handle : m_hDQM) {
    if (handle) status |= m_engine.DQM_EndPage(handle);
  }
  return Logged(ConvertDQMError(status), "CHalftone::EndPage()",
                "failed to CDQMDLL::DQM_EndPage()");
}

ERR_CODE CHalftone::RasterOut(int rows) {
  if (ERR_CODE error = CalcSkipVPos(rows)) return error;
  const int printed = static_cast<int>(Advance(rows));
  const int64_t start = m_VPos - printed;
  _DEBUG_MESSAGE_X("CHalftone::RasterOut()", "lineSize %d, m_VPos %d, m_nSkipVPos %d", printed,
                   Saturate<int>(start), Saturate<int>(m_nSkipVPos));
  if (printed == 0) return kOk;
  if (m_first_printed < 0 || start < m_first_printed) m_first_printed = start;
  if (!m_setup.output) return kOk;

  // Rows inside the skipped top come off the front.
  const int count = std::min({OutputRows(rows), m_buffer.Lines(), kMaxGroupRows});
  const int sent = std::min(OutputRows(printed), count);
  uint8_t* lines[kMaxGroupRows];
  for (int row = 0; row < sent; ++row) lines[row] = m_dot_lines[(count - sent + row) * m_nChannels];
  m_printed = true;
  return m_setup.output->RasterOut(sent, OutputRows(start - m_nSkipVPos), lines,
                                   m_nDotLineBytes * m_buffer.Lines());
}

ERR_CODE CHalftone::EmptyRasterOut(int64_t rows) {
  if (rows <= 0) return kOk;
  if (ERR_CODE error = CalcSkipVPos(rows)) return error;
  const int64_t printed = Advance(rows);
  const int64_t start = m_VPos - printed;
  _DEBUG_MESSAGE_X("CHalftone::EmptyRasterOut()", "height %d, m_VPos %d, m_nSkipVPos %d",
                   Saturate<int>(printed), Saturate<int>(start), Saturate<int>(m_nSkipVPos));
  if (printed == 0 || !m_setup.output) return kOk;
  return m_setup.output->EmptyRasterOut(OutputRows(printed), OutputRows(start - m_nSkipVPos));
}

ERR_CODE CHalftone::PassBlankRows(int64_t rows) {
  return m_setup.skip_leading_blank && !m_printed ? kOk : EmptyRasterOut(rows);
}

// Moves down the page, and returns how many of the rows lie below the skipped top.
int64_t CHalftone::Advance(int64_t rows) {
  constexpr int64_t kFarthest = int64_t{1} << 61;  // far past any page, and safe to add to
  m_VPos = std::min(m_VPos + rows, kFarthest);
  return std::clamp<int64_t>(m_VPos - m_nSkipVPos, 0, rows);
}

int CHalftone::OutputRows(int64_t rows) const {
  return m_buffer.GetVConversionValue(Saturate<int>(rows));
}

int64_t CHalftone::MostSkippable() const {
  return std::max<int64_t>(int64_t{m_setup.page_length} * m_buffer.VRatio() - m_minimum_length, 0);
}

// Lets an open skip take in the next `rows` rows, which are blank.
ERR_CODE CHalftone::CalcSkipVPos(int64_t rows) {
  if (m_bRasterOut) return kOk;
  m_nSkipVPos = std::min(m_VPos + rows, MostSkippable());
  return m_nSkipVPos < m_VPos + rows ? SkipUpperProcess() : kOk;
}

ERR_CODE CHalftone::CalcSkipVPosMT() {
  if (!m_bRasterOut) m_nSkipVPos = std::min(m_nSkipVPos, MostSkippable());
  _DEBUG_MESSAGE_X("CHalftone::CalcSkipVPosMT()", "m_bRasterOut: %d, m_nSkipVPos %d, m_VPos %d",
                   m_bRasterOut, Saturate<int>(m_nSkipVPos), Saturate<int>(m_VPos));
  return SkipUpperProcess();
}

// Settles the skip, and tells everyone whose tables depend on the page's length.
ERR_CODE CHalftone::SkipUpperProcess() {
  constexpr char kTitle[] = "CHalftone::SkipUpperProcess()";
  COutModule* output = m_setup.output;
  if (std::exchange(m_bRasterOut, true) || !output) return kOk;

  const auto skip = Saturate<int32_t>(m_nSkipVPos);
  if (skip > 0 && m_setup.skip_leading_blank) {
    m_setup.generator->m_SkipVPos = skip;
  } else if (skip > 0) {
    m_setup.generator->SendVPosCmd(skip);
  }
  if (ERR_CODE error = output->SetSkipLength(skip)) {
    return Logged(error, kTitle, "SetSkipLength Error");
  }
  if (ERR_CODE error = m_setup.banding ? m_setup.banding->ResetPageBRS(skip) : kOk) {
    return Logged(error, kTitle, "ResetPageBRS Error");
  }
  SwitchingPositions positions = kNoSwitching;
  if (ERR_CODE error = output->GetSwitchingPosition(positions)) {
    return Logged(error, kTitle, "GetSwitchingPosition Error");
  }
  // No worker runs now: the hybrid path settles the skip between its threads' bands.
  for (const DQM_HANDLE handle : m_hDQM) {
    if (!handle) continue;
    if (int status = m_engine.DQM_ResetSwitchingPos(handle, positions.data())) {
      return Logged(status, kTitle, "DQM_ResetSwitchingPos Error");
    }
  }
  return kOk;
}

}  // namespace kvcg
