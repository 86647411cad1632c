// The halftone driver's set-up and its calls to the engine for each group of rows.
#include "band/halftone.h"

#include <algorithm>

#include "band/band_errors.h"
#include "band/dqm_dll.h"
#include "platform/arithmetic.h"
#include "printmode/resolution_buffer.h"

namespace kvcg {
namespace {

// Checks the set-up, keeps the span of pixels to halftone and hands groups of rows to the engine.
// Checked runs before the other members are built, so they can rely on a dot buffer that is
// present and wide enough and on a positive line step. SetHTPosition must precede the engine
// calls, which all read the span it stores. A plain job is converted and halftoned in one call; a
// hybrid job first converts colours to ink lines, then halftones each channel with its own
// instance.
const tagHTINITSTRUCT& Checked(const tagHTINITSTRUCT& setup) {
  constexpr char kTitle[] = "CHalftone::CHalftone()";
  if (setup.lpHTStruct->OsCMM != 0) {
    throw Logged(kErrIllegalSetup, kTitle, "illegal parameter lpHTInitStruct->lpHTStruct->OsCMM()");
  }
  const COndelBuffer& buffer = *setup.buffer;
  const bool buffer_fits = buffer.Buffer() && buffer.Lines() >= 2 &&
                           buffer.Planes() <= kMaxOutputInks &&
                           buffer.SourceWidth() >= setup.print_width;
  const bool rows_fit = (setup.group_size == 2 || setup.group_size == 4) && setup.line_step > 0;
  if (!buffer_fits || !rows_fit || setup.print_width < 1) {
    throw Logged(kErrIllegalSetup, kTitle, "illegal parameter");
  }
  return setup;
}

// The engine takes attribute lines for all rows of a group or for none.
class AttributeTable {
 public:
  explicit AttributeTable(const LineGroup& group) {
    std::ranges::transform(group.lines, m_lines.begin(), &EngineLine::attributes);
  }
  // The first row decides for the whole group. Entries beyond the group's rows are null unless the
  // caller filled them.
  const uint8_t* const* get() const { return m_lines[0] ? m_lines.data() : nullptr; }

 private:
  std::array<const uint8_t*, kMaxGroupRows> m_lines;
};

}  // namespace

ERR_CODE ConvertDQMError(int status) {
  // Zero and negative codes pass unchanged. The tests run upwards, each relying on the one before:
  // 5 becomes -30005, 10100 becomes -2800 and 10200 becomes -12500.
  if (status <= 0) return status;
  if (status < 10000) return -30000 - status;
  if (status < 10200) return status - 12900;
  if (status < 20500) return status - 22700;
  return status == 21000 ? -3999 : kErrEngine;
}

// Members are built in the order of their declaration. The records come after the input and the
// calibration file, since MainRecords uses both.
CHalftone::CHalftone(const tagHTINITSTRUCT& setup)
    : m_setup(Checked(setup)),
      m_buffer(*setup.buffer),
      m_line_width(setup.print_width),
      m_input(setup, m_line_width),
      m_nChannels(m_buffer.Planes()),
      m_nDotLineBytes(m_buffer.Geometry().plane_bytes),
      m_engine(*setup.engine),
      m_records(MainRecords(setup, m_input, m_calibration_file)) {
  m_setup.lpHTStruct = nullptr;  // the caller's page record does not last
  CHalftone::ResetPageLength(setup.page_length);
}

bool CHalftone::ResetPage(const tagHTINITSTRUCT&) {
  m_printed = false;
  _DEBUG_MESSAGE_X("CHalftone::ResetPage()", "IsEnableInstanceCache() == TRUE\n");
  return true;
}

bool CHalftone::ResetPageLength(ULONG lines) {
  m_setup.page_length = static_cast<int>(lines);
  // Widened before the product: 6000 lines at a ratio of 2 require 12000 printer rows.
  m_minimum_length = int64_t{m_setup.page_length} * m_buffer.VRatio();
  return true;
}

// The engine counts only the pixels that the line step lets it see.
void CHalftone::SetHTPosition(int left, int end) {
  m_h_offset = left / m_setup.line_step;
  // The length is divided, not the end: left 5, end 12 and step 2 give offset 2 and end 5. An end
  // before the left edge gives an empty span.
  m_h_end = m_h_offset + std::max(end - left, 0) / m_setup.line_step;
}

ERR_CODE CHalftone::Folded(int status, const char* title, const char* call, int rows,
                           RowPosition at) const {
  if (status != 0) {
    _DEBUG_MESSAGE_X(title,
                     "failed to CDQMDLL::%s()\nm_h_offset %d\nv_size %d\nm_VPos %d\nm_nSkipVPos %d",
                     call, m_h_offset, rows, Saturate<int>(at.vpos), Saturate<int>(at.skip));
  }
  return ConvertDQMError(status);
}

ERR_CODE CHalftone::CallDQMHalftone(const LineGroup& group) {
  const RowPosition at{m_VPos, m_nSkipVPos};
  // Multiplying by the line step turns the engine's end back into source pixels, the unit in which
  // SeparateRepeats copies.
  const ComponentTable components =
      m_input.Components(m_input.SeparateRepeats(group, m_h_end * m_setup.line_step));
  int32_t dots_written = 0;
  // The temporary attribute table lives until the end of this statement, so its pointer is valid
  // throughout the call.
  const int status = m_engine.DQM_Halftone(m_hDQM[0], m_dot_lines.data(), &dots_written,
                                           components.data(), AttributeTable(group).get(),
                                           m_h_end - m_h_offset, m_h_offset, group.rows, at.y());
  if (status != 0) {
    return Folded(status, "CHalftone::CallDQMHalftone()", "DQM_Halftone", group.rows, at);
  }
  // Only a group for which the engine reports dots gets here with a non-zero count; a blank one
  // leaves the skip alone.
  return dots_written ? SkipUpperProcess() : kOk;
}

ERR_CODE CHalftone::CallDQMConvertColor(const LineGroup& group, const LineTable& ink_lines,
                                        RowPosition at) const {
  int32_t written_start = 0;
  int32_t written_length = 0;
  const int status =
      m_engine.DQM_ConvertColor(m_hDQM[0], ink_lines.data(), &written_start, &written_length,
                                m_input.Components(group).data(), AttributeTable(group).get(),
                                m_h_end - m_h_offset, m_h_offset, group.rows, at.y());
  return Folded(status, "CHalftone::CallConvertColor()", "DQM_ConvertColor", group.rows, at);
}

ERR_CODE CHalftone::CallDQMHalftoneHT(int channel, int rows, const ComponentTable& ink_lines,
                                      const LineTable& dot_lines, RowPosition at) const {
  // Converted ink lines are already widened, so offset 100 and length 200 become 200 and 400 at an
  // expansion of 2. Ink planes from the source are not, and their instance does the expansion.
  // This must agree with ChannelRecords.
  const int scale = m_input.IsInkPlanes() ? 1 : m_buffer.HExpansion();
  int32_t dots_written = 0;
  const int status = m_engine.DQM_Halftone(
      m_hDQM[1 + channel], dot_lines.data(), &dots_written, ink_lines.data(), nullptr,
      (m_h_end - m_h_offset) * scale, m_h_offset * scale, rows, at.y());
  return Folded(status, "CHalftone::CallDQMHalftoneHT()", "DQM_Halftone", rows, at);
}

void CHalftone::InitOutBuffer() { m_buffer.ClearBuffer(); }

void CHalftone::SetBufferForRasterOut(std::span<uint8_t* const> dot_lines) {
  // The copy goes into the driver's own dot lines and ends at the first null entry, as
  // MatchDotBuffer fills the table from the front and only for the rows and channels in use.
  for (size_t i = 0; i < dot_lines.size() && m_dot_lines[i]; ++i) {
    std::copy_n(dot_lines[i], m_nDotLineBytes, m_dot_lines[i]);
  }
}

}  // namespace kvcg
