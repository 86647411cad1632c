// A source that is twice as fine as the printer goes to the engine in groups of four rows, which
// must start at multiples of four however the caller cuts its bands.
#include <algorithm>
#include <new>

#include "band/band_errors.h"
#include "band/intent_qrsl2.h"

namespace kvcg {

ERR_CODE CIntentX_QRSL2::CopyBuffer() {
  if (m_CopyBuffer.group.rows == 0) {
    const auto misalignment = static_cast<int>(m_VPos % kMaxGroupRows);
    if (misalignment == 0) return kOk;
    if (ERR_CODE error = MakeCopyBuf()) return error;
    // The group starts again, with white for the rows that have gone by.
    m_CopyBuffer = {{}, misalignment, m_left, m_right};
    m_VPos -= misalignment;
    if (!m_bRasterOut) m_nSkipVPos = m_VPos;
  }
  if (ERR_CODE error = ExecCopyBufferOut()) return error;
  HoldRemainder();
  return kOk;
}

ERR_CODE CIntentX_QRSL2::MakeCopyBuf() {
  constexpr char kTitle[] = "CIntentX_QRSL2::MakeCopyBuf()";
  try {
    for (LineBuffer& line : m_lpCopyBuf) m_input.Grow(line);
  } catch (const std::bad_alloc&) {
    return Logged(kErrSetupMemory, kTitle, "failed to allocate memory (m_lpCopyBuf)");
  }
  try {
    m_input.White();
  } catch (const std::bad_alloc&) {
    return Logged(kErrSetupMemory, kTitle,
                  "failed to allocate memory (m_CopyBuffer.lpBlankRaster)");
  }
  return kOk;
}

// Completes the waiting group with the band's first rows.
ERR_CODE CIntentX_QRSL2::ExecCopyBufferOut() {
  HeldRows held = std::exchange(m_CopyBuffer, {});
  for (int i = 0; i < held.nBlankLines; ++i) held.group.Add(m_input.White());

  LineBuffer converted;
  for (; held.group.rows < kMaxGroupRows && m_walk.next < m_walk.count; ++m_walk.next) {
    const EngineLine line = m_right > 0 ? PrepareRow(m_walk.next, converted) : m_input.White();
    held.group.Add(m_input.Keep(line, m_right, m_line_buffers[held.group.rows]));
  }
  m_walk.first = std::max(m_walk.first, m_walk.next);
  m_walk.end = std::max(m_walk.end, m_walk.next);

  SetHTPosition(std::min(held.nLeft, m_left), std::max(held.nRight, m_right));
  const ERR_CODE result = GroupOut(held.group);
  InitOutBuffer();
  return result;
}

// Keeps the band's last rows if they hold anything and fill no group.
void CIntentX_QRSL2::HoldRemainder() {
  const int whole = m_walk.count - (m_walk.count - m_walk.next) % kMaxGroupRows;
  if (m_walk.end <= whole || m_walk.first == m_walk.end) return;

  m_CopyBuffer = {{}, m_walk.count - m_walk.end, m_left, m_right};
  for (int index = whole; index < m_walk.end; ++index) {
    const EngineLine line = PrepareRow(index, m_line_buffers[0]);
    m_CopyBuffer.group.Add(m_input.Keep(line, m_right, m_lpCopyBuf[index - whole]));
  }
  m_walk.first = std::min(m_walk.first, whole);
  m_walk.end = m_walk.count = whole;
}

ERR_CODE CIntentX_QRSL2::FlushCopyBuffer() {
  const HeldRows held = m_CopyBuffer;
  InitCopyBuffer();
  if (held.group.rows == 0) return kOk;
  InitOutBuffer();
  SetHTPosition(held.nLeft, held.nRight);
  if (ERR_CODE error = GroupOut(held.group)) return error;
  return EmptyRasterOut(held.nBlankLines);
}

}  // namespace kvcg
