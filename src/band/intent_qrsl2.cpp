// Places bands on the page, fills the gaps between them, and feeds their rows to the engine.
#include "band/intent_qrsl2.h"

#include <algorithm>
#include <new>

#include "band/band_errors.h"
#include "printmode/resolution_buffer.h"
#include "resource/page_codes.h"

namespace kvcg {
namespace {

constexpr char kBandOutTitle[] = "CIntentX_QRSL2::BandOut()";
constexpr char kEmptyBandFailed[] = "failed to CIntentX_QRSL2::EmptyBandOut()";

constexpr uint16_t kCommandWithFrameExtras = 64;
constexpr int kHalvesSource = -1;

Intents ChooseIntents(int correction, bool pixel_attributes) {
  if (correction == kCorrectionAuto) return {kCorrectionPhoto, kCorrectionGraphics};
  if (correction == kCorrectionAuto2) return {kCorrectionEnhancedPhoto, kCorrectionGraphics};
  return {correction, pixel_attributes ? correction : DQM_INTENT_NONE};
}

}  // namespace

CIntentX_QRSL2::CIntentX_QRSL2(const tagHTINITSTRUCT& setup)
    : CHalftone(setup), m_hybrid(GetDQMHtType(setup.lpHTStruct->halftone_type) == DQM_HT_HYBRID) {
  constexpr char kTitle[] = "CIntentX_QRSL2::CIntentX_QRSL2()";
  const Intents intents =
      ChooseIntents(setup.lpHTStruct->color_correction, m_input.HasPixelAttributes());
  m_bAttribute = intents[1] != DQM_INTENT_NONE;
  if (ERR_CODE error = GetDQMHandle(intents)) {
    throw Logged(error, kTitle, "failed to GetDQMHandle()");
  }
  try {
    if (setup.halftone_blank) m_input.White();
  } catch (const std::bad_alloc&) {
    throw Logged(kErrSetupMemory, kTitle, "failed to allocate memory (input bitmap Empty buffer)");
  }
}

bool CIntentX_QRSL2::ResetPage(const tagHTINITSTRUCT& setup) {
  m_nLastBandBottom = 0;
  m_setup.page_gap = setup.page_gap;
  return CHalftone::ResetPage(setup);
}

ERR_CODE CIntentX_QRSL2::EndPage() {
  const ERR_CODE flushed = FlushCopyBuffer();
  const ERR_CODE ended = CHalftone::EndPage();
  return flushed != kOk ? flushed : ended;
}

ERR_CODE CIntentX_QRSL2::GetHalftoneColor(std::span<signed char> order) {
  return CHalftone::GetHalftoneColor(order);
}

ERR_CODE CIntentX_QRSL2::GetDotCount(std::span<tagSMLDATA> total, std::span<tagSMLDATA> page) {
  return CHalftone::GetDotCount(total, page);
}

void CIntentX_QRSL2::GetFlipHBand(const tagBANDBMP* lpInBmp, const tagBANDBMP*, const RECT& band,
                                  RECT& clip) {
  MirrorBand(lpInBmp, m_input.source(), band, clip);
}

// ---- Bands ----

ERR_CODE CIntentX_QRSL2::BandOut(const RECT& clip, const tagBANDBMP* lpInBmp,
                                 const tagBANDBMP* lpAtBmp, const RECT& band,
                                 const tagOSDEP3* lpOsDep) {
  POINT frame{m_nFrameX, m_nFrameY};
  if (lpOsDep) {
    const bool extras = lpOsDep->wCMD == kCommandWithFrameExtras;
    const int64_t common = lpOsDep->ImageFrameSize;
    frame = {Saturate<LONG>(common + (extras ? lpOsDep->FrameExtraX : 0)),
             Saturate<LONG>(common + (extras ? lpOsDep->FrameExtraY : 0))};
  }
  const auto size = BandSize(band);
  // A band that starts in the frame below the page has nothing to print; one below that frame is
  // refused, but the page lacks nothing for it.
  const int64_t below_page = int64_t{band.top} - frame.y - m_setup.page_length;
  if (!size) return Logged(kErrIllegalBand, kBandOutTitle, "illegal parameter lpBandRect");
  if (below_page > std::max(frame.y, 0)) {
    return RefusedOffPage(kBandOutTitle, "illegal parameter lpBandRect");
  }
  if (below_page >= 0) {
    m_nFrameX = frame.x;
    m_nFrameY = frame.y;
    return kOk;
  }
  // The weave output sends dots in page order and cannot go back up the page: a band that starts
  // above the end of the last one is refused, so that it does not print below it.
  if (m_setup.output && m_nLastBandBottom > 0 &&
      PageRowAt(band.top, frame.y) < PageRowAfter(m_nLastBandBottom, frame.y)) {
    return RefusedOffPage(kBandOutTitle, "illegal parameter lpBandRect");
  }
  m_nFrameX = frame.x;
  m_nFrameY = frame.y;
  // Only a frame that has sides is cut away.
  const POINT cut = frame.x > 0 ? frame : POINT{};
  if (ERR_CODE error = SetRectPos(Place(clip, band.top, *size, cut), lpInBmp, lpAtBmp)) {
    return error;
  }
  if (ERR_CODE error = CheckEmptyBand(band)) {
    return Logged(error, kBandOutTitle, "failed to CIntentX_QRSL2::CheckEmptyBand()");
  }
  InitOutBuffer();
  if (ERR_CODE error = m_setup.group_size == kMaxGroupRows ? CopyBuffer() : kOk) return error;
  return Logged(ExecBandOut(), kBandOutTitle, "failed to ExecBandOut()");
}

BandPlacement CIntentX_QRSL2::Place(const RECT& clip, int64_t top, POINT size, POINT frame,
                                    int64_t left) const {
  const int width = Saturate<int>(m_setup.print_width - left);
  const PageArea page{width, m_setup.page_length, frame, m_setup.page_gap};
  BandPlacement placed = PlaceBand(clip, top, size, page);
  // Blank paper that gets ink goes through the engine with the rest of the band; the rows and
  // columns that the clip hides are blank paper too, whatever the caller left in them.
  if (m_setup.halftone_blank) {
    const RECT shown = placed.extent;
    placed = PlaceBand(RECT{0, 0, size.x, size.y}, top, size, page);
    placed.shown = shown;
  }
  if (m_buffer.HConversionCode() == kHalvesSource) placed.extent.left &= ~1;
  return placed;
}

ERR_CODE CIntentX_QRSL2::SetRectPos(const BandPlacement& placed, const tagBANDBMP* lpInBmp,
                                    const tagBANDBMP* lpAtBmp) {
  const auto pixels = BandBitmap::Of(lpInBmp, m_input.source(), placed.reach());
  if (!pixels) return Logged(kErrIllegalBand, kBandOutTitle, "illegal parameter lpInBmp");
  m_lpInBmp = *pixels;

  m_lpAtBmp.reset();
  if (m_bAttribute && m_nAttributeMode != AttributeMode::kNone) {
    if (m_nAttributeMode == AttributeMode::kBitmap) {
      m_lpAtBmp = BandBitmap::Of(lpAtBmp, {LayoutOf(kPixelGray)}, placed.reach());
    }
    if (!m_lpAtBmp) return Logged(kErrIllegalBand, kBandOutTitle, "illegal parameter lpAtBmp");
  }

  const RECT extent = placed.IsEmpty() ? RECT{} : placed.extent;
  m_origin = placed.origin;
  m_shown = placed.IsEmpty() ? RECT{} : placed.shown;
  m_left = extent.left;
  m_right = extent.right;
  m_top = extent.top;
  m_bottom = extent.bottom;
  m_nBandHeight = placed.height;
  m_walk = WalkBand();
  return kOk;
}

CIntentX_QRSL2::RowWalk CIntentX_QRSL2::WalkBand() const {
  const int step = m_setup.line_step;
  const bool upward = m_setup.flip_v;
  return {.origin = upward ? m_nBandHeight - 1 : 0,
          .step = upward ? -step : step,
          .first = CeilDiv(upward ? m_nBandHeight - m_bottom : m_top, step),
          .end = CeilDiv(upward ? m_nBandHeight - m_top : m_bottom, step),
          .count = CeilDiv(m_nBandHeight, step)};
}

ERR_CODE CIntentX_QRSL2::ExecBandOut() {
  constexpr char kTitle[] = "CIntentX_QRSL2::ExecBandOut()";
  SetHTPosition(m_left, m_right);
  if (IsParallel()) {
    _DEBUG_MESSAGE_X(kTitle, "ExecBandOutHybridParallel(Hybrid);");
    return ExecBandOutHybridParallel();
  }
  _DEBUG_MESSAGE_X(kTitle, m_hybrid ? "ExecBandOutNormal(Hybrid)" : "ExecBandOutNormal(DB)");
  return ExecBandOutNormal();
}

// Groups are counted from the band's start, and one that the clip only touches is taken whole.
void CIntentX_QRSL2::TakeWholeGroups() {
  const int group = m_setup.group_size;
  RowWalk& walk = m_walk;
  if (m_buffer.VRatio() == 1 && walk.first < walk.end) {
    walk.first -= (walk.first - walk.next) % group;
    walk.end += std::min(FloorMod(walk.next - walk.end, group), walk.count - walk.end);
  }
}

ERR_CODE CIntentX_QRSL2::ExecBandOutNormal() {
  const int group = m_setup.group_size;
  const int64_t ratio = m_buffer.VRatio();
  const RowWalk& walk = m_walk;
  TakeWholeGroups();
  if (ERR_CODE error = PassBlankRows((walk.first - walk.next) * ratio)) return error;
  for (int64_t row = walk.first * ratio; row < walk.end * ratio; row += group) {
    const auto rows = static_cast<int>(std::min<int64_t>(group, walk.end * ratio - row));
    if (ERR_CODE error = GroupOut(NextGroup(row, rows, m_line_buffers))) return error;
  }
  return PassBlankRows((walk.count - walk.end) * ratio);
}

EngineLine CIntentX_QRSL2::PrepareRow(int index, LineBuffer& buffer) {
  const int row = m_walk.BandRow(index);
  // What the clip hides of a band that goes through whole is blank paper.
  const bool whole = m_setup.halftone_blank;
  if (whole && (row < m_shown.top || row >= m_shown.bottom || m_shown.left >= m_shown.right)) {
    return m_input.White();
  }
  const size_t y = m_origin.y + row;
  EngineLine line = m_input.Prepare(m_lpInBmp.Row(m_origin.x, y), m_right, buffer);
  if (m_lpAtBmp && !line.attributes) line.attributes = m_lpAtBmp->At(m_origin.x, y);
  if (whole && (m_shown.left > m_left || m_shown.right < m_right)) {
    line = m_input.Shown(line, m_shown.left, m_shown.right, buffer);
  }
  return line;
}

// The printer rows from `row` of the walk on. Each source row is converted once and then repeated
// as the vertical ratio asks; it lasts until `buffers` have gone round.
LineGroup CIntentX_QRSL2::NextGroup(int64_t row, int rows, std::span<LineBuffer> buffers) {
  const int ratio = m_buffer.VRatio();
  LineGroup group;
  for (; group.rows < rows; ++row) {
    const auto index = static_cast<int>(row / ratio);
    if (index >= m_walk.next) {
      m_line = PrepareRow(index, buffers[index % buffers.size()]);
      m_walk.next = index + 1;
    }
    group.Add(m_line);
  }
  return group;
}

ERR_CODE CIntentX_QRSL2::GroupOut(const LineGroup& group) {
  if (ERR_CODE error = CallDQMHalftone(group)) return error;
  return RasterOut(group.rows);
}

// ---- Blank rows between and after the bands ----

ERR_CODE CIntentX_QRSL2::CheckEmptyBand(const RECT& band) {
  if (m_setup.commands) return kOk;  // that processor keeps its own account
  const int64_t gap = PageRowAt(band.top, m_nFrameY) - PageRowAfter(m_nLastBandBottom, m_nFrameY);
  if (ERR_CODE error = EmptyBandOut(gap)) {
    return Logged(error, "CIntentX_QRSL2::CheckEmptyBand()", kEmptyBandFailed);
  }
  m_nLastBandBottom = band.bottom;
  return kOk;
}

ERR_CODE CIntentX_QRSL2::EmptyBandOut(int64_t rows) {
  constexpr char kTitle[] = "CIntentX_QRSL2::EmptyBandOut()";
  if (rows <= 0) return kOk;
  if (ERR_CODE error = FlushCopyBuffer()) return error;
  const int64_t printer_rows = int64_t{Saturate<int>(rows)} * m_buffer.VRatio();
  if (m_setup.halftone_blank) {
    return Logged(ExecEmptyBandOut(printer_rows), kTitle,
                  "failed to CHalftone::ExecEmptyBandOut()");
  }
  return Logged(PassBlankRows(printer_rows), kTitle, "failed to CHalftone::EmptyRasterOut()");
}

ERR_CODE CIntentX_QRSL2::ExecEmptyBandOut(int64_t rows) {
  SetHTPosition(0, m_line_width);
  LineGroup white;
  white.lines.fill(m_input.White());
  for (; rows > 0; rows -= white.rows) {
    white.rows = static_cast<int>(std::min<int64_t>(m_setup.group_size, rows));
    if (ERR_CODE error = GroupOut(white)) return error;
  }
  return kOk;
}

int64_t CIntentX_QRSL2::PageRowAt(int64_t band_top, int frame) const {
  return kvcg::PageRowAt(band_top, frame, m_setup.page_gap);
}

int64_t CIntentX_QRSL2::PageRowAfter(int64_t bottom, int frame) const {
  return kvcg::PageRowAfter(bottom, frame, m_setup.page_gap);
}

// The last band's bottom counts the caller's rows, frame included: one that ends in the frame below
// the page still leaves the rows above that frame owed.
int64_t CIntentX_QRSL2::BlankPageEnd(bool bWholePage, int frame) const {
  if (m_nLastBandBottom <= 0 && !bWholePage) return 0;
  return std::max<int64_t>(m_setup.page_length - PageRowAfter(m_nLastBandBottom, frame), 0);
}

void CIntentX_QRSL2::OweBlankRows(int64_t rows) {
  m_nPendingBlank[0] += rows;
  if (m_nLastBandBottom > 0) m_nPendingBlank[1] += rows;
}

int64_t CIntentX_QRSL2::TakeOwedRows(bool bSecond) {
  return std::exchange(m_nPendingBlank, {})[bSecond];
}

ERR_CODE CIntentX_QRSL2::EmptyPageEndOut(bool bWholePage) {
  const int64_t rows = BlankPageEnd(bWholePage, m_nFrameY);
  if (m_setup.halftone_blank) {
    OweBlankRows(rows);
  } else if (ERR_CODE error = EmptyBandOut(rows)) {
    return Logged(error, "CIntentX_QRSL2::EmptyPageEndOut()", kEmptyBandFailed);
  }
  m_nLastBandBottom = 0;
  return kOk;
}

ERR_CODE CIntentX_QRSL2::EmptyPageEndFlush(bool bSecond) {
  return Logged(EmptyBandOut(TakeOwedRows(bSecond)), "CIntentX_QRSL2::EmptyPageEndFlush()",
                kEmptyBandFailed);
}

}  // namespace kvcg
