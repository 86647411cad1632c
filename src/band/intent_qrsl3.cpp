// From the bands of a language-3 page to the rows of its encode buffer.
#include "band/intent_qrsl3.h"

#include <algorithm>
#include <new>

#include "band/band_errors.h"
#include "commands/encode_buffer.h"
#include "commands/qrsl3_commands.h"
#include "commands/spooler.h"
#include "printmode/resolution_buffer.h"

namespace kvcg {
namespace {

constexpr char kBandOutTitle[] = "CIntentX_QRSL3::BandOut()";
constexpr char kEmptyBandFailed[] = "failed to CIntentX_QRSL3::EmptyBandOut()";
constexpr char kWriteFailed[] = "failed to bWriteENCODEBuff()";

constexpr int kStripRows = CEncodeBuffer::kStripRows;

// A clip without rows still tells the encode buffer how far the page has come.
bool ReachesEncoder(const BandPlacement& placed) {
  const RECT& extent = placed.extent;
  return placed.height > 0 && extent.left < extent.right && extent.top <= extent.bottom;
}

// A page that gets ink everywhere has no blank rows. One that is turned over gets its leading rows
// last, when those below them have been placed already, and one that is rotated has a part of them
// in every band.
bool LeavesOutLeadingBlankRows(const tagHTINITSTRUCT& setup, bool rotate) {
  return setup.skip_leading_blank && !setup.halftone_blank && !setup.flip_v && !rotate;
}

}  // namespace

// What the printer cannot halftone or the encode buffer cannot take is refused before the engine's
// tables go out, so that a page refused here leaves nothing of itself in the stream.
CIntentX_QRSL3::CIntentX_QRSL3(const tagHTINITSTRUCT& setup, bool rotate, uint16_t overprint)
    : CIntentX_QRSL2(setup),
      m_encoder(*setup.encode_buffer),
      m_turn{rotate, setup.flip_v},
      m_nOverprint(overprint),
      m_bCompositeBK(setup.composite_black || setup.output_type == kPrtFormatMono),
      m_bSkipLeadingBlank(LeavesOutLeadingBlankRows(setup, rotate)),
      m_bEncode8bitGray(m_encoder.bCanInput8bitGray()),
      m_bGrayOfInks(m_bCompositeBK && m_bEncode8bitGray && setup.nPrtFormat == kPixelCmyk) {
  constexpr char kTitle[] = "CIntentX_QRSL3::CIntentX_QRSL3()";
  const HTSTRUCT3& page = *setup.lpHTStruct;
  const auto halftone = m_setup.commands->bSelectHalftone(m_setup.input_format, page.halftone_type);
  if (!halftone) throw Logged(kErrPageSetup, kTitle, "failed to bSelectHalftone()");
  // A grey page of inks is the grey of their light, as it is of any other pixels. An encode
  // buffer that takes no grey rows takes no inks either.
  const int encoded = m_bGrayOfInks ? kPixelGray : setup.nPrtFormat;
  if (!m_encoder.bInitEncodeBuffa(std::max(setup.src_resolution.x, setup.src_resolution.y), encoded,
                                  setup.output_type, setup.prt_resolution)) {
    throw Logged(kErrIllegalParameter, kTitle, "failed to bInitEncodeBuffa()");
  }
  // The page's rows, turned or not, are as wide as its print area.
  if (int64_t{m_setup.print_width} > int64_t{m_encoder.MaxObjectWidth()}) {
    throw Logged(kErrIllegalParameter, kTitle, "illegal parameter print width");
  }
  if (const ERR_CODE error = OutputQRSL3SLUT()) {
    throw Logged(error, kTitle, "failed to CHalftone::OutputQRSL3SLUT()");
  }
  SendPrintQuality(page, *halftone);
}

void CIntentX_QRSL3::SendPrintQuality(const HTSTRUCT3& page, uint8_t halftone) {
  CQRSL3V1& commands = *m_setup.commands;
  commands.vSetqltyHalftone(halftone);
  commands.vSetqltyHtSubType(m_setup.ht_sub_type == -1 ? 0 : m_setup.ht_sub_type);
  commands.vSetqltyOverprint(m_nOverprint);
  commands.vSetqltyUpperSkip(m_setup.top_skip);
  commands.vSetqltyUnitNumber(m_setup.unit);
  commands.vSetqltyIntent(page.color_correction);
  commands.vSetqltyCmSubType(m_setup.cm_sub_type);
  commands.vSetqltyPhoto(page.gamma, page.brightness, page.contrast, page.saturation,
                         page.r_strength, page.g_strength, page.b_strength, m_buffer.Planes(),
                         m_setup.duties);
  m_setup.spooler->SendData(commands.pvGet_SetPrintingQuality());
  m_setup.spooler->Flush();
}

ERR_CODE CIntentX_QRSL3::SendTablesAgain() {
  if (const ERR_CODE error = OutputQRSL3SLUT()) {
    return Logged(error, "CIntentX_QRSL3::SendTablesAgain()",
                  "failed to CHalftone::OutputQRSL3SLUT()");
  }
  m_setup.spooler->SendData(m_setup.commands->pvGet_SetPrintingQuality());
  m_setup.spooler->Flush();
  return kOk;
}

// The engine's page is not started: it only counts, and goes on counting from page to page.
ERR_CODE CIntentX_QRSL3::StartPage() {
  m_nFirstRow.reset();
  m_covered.clear();
  try {
    m_setup.spooler->SendData(m_setup.commands->pvGet_MakePage());
  } catch (int) {
    return kErrTermination;
  }
  return kOk;
}

// Each page is turned as it asks.
bool CIntentX_QRSL3::ResetPage(const tagHTINITSTRUCT& setup) {
  m_lpPortraitBuf = std::vector<uint8_t>();
  m_turn.rotate = setup.lpHTStruct->doRotation != 0;
  m_bSkipLeadingBlank = LeavesOutLeadingBlankRows(m_setup, m_turn.rotate);
  return CIntentX_QRSL2::ResetPage(setup);
}

// ---- Bands ----

ERR_CODE CIntentX_QRSL3::BandOut(const RECT& clip, const tagBANDBMP* lpInBmp,
                                 const tagBANDBMP* lpAtBmp, const RECT& band,
                                 const tagOSDEP3* lpOsDep) {
  return TurnedBandOut(clip, lpInBmp, lpAtBmp, band, lpOsDep, m_turn);
}

ERR_CODE CIntentX_QRSL3::SheetBandOut(const RECT& clip, const tagBANDBMP* lpInBmp, const RECT& band,
                                      const tagOSDEP3* lpOsDep) {
  return TurnedBandOut(clip, lpInBmp, nullptr, band, lpOsDep, Turn{});
}

ERR_CODE CIntentX_QRSL3::TurnedBandOut(const RECT& clip, const tagBANDBMP* lpInBmp,
                                       const tagBANDBMP* lpAtBmp, const RECT& band,
                                       const tagOSDEP3* lpOsDep, const Turn& turn) {
  if (clip.left == 0 && clip.top == 0 && clip.right == 0 && clip.bottom == 0) return kOk;
  const auto size = BandSize(band);
  if (!size) return Logged(kErrIllegalBand, kBandOutTitle, "illegal parameter lpBandRect");
  if (size->x == 0) return kOk;
  const auto bitmap = BandBitmap::Of(lpInBmp, m_input.source(), size->x);
  if (!bitmap) return Logged(kErrIllegalBand, kBandOutTitle, "illegal parameter lpInBmp");

  if (lpOsDep) m_nFrameX = lpOsDep->ImageFrameSize;
  // A band below the page and the frame under it is refused, as the other languages refuse it;
  // the page lacks nothing for it. The caller's rows of a rotated page run across its width.
  const int64_t rows = turn.rotate ? m_setup.print_width : m_setup.page_length;
  if (int64_t{band.top} - m_nFrameX - rows > std::max(m_nFrameX, 0)) {
    return RefusedOffPage(kBandOutTitle, "illegal parameter lpBandRect");
  }
  PortraitBand portrait{*bitmap, *size, clip, band.top, turn.rotate ? band.left : 0};
  if (ERR_CODE error = PrepareBand(portrait, turn)) return error;
  std::optional<BandPlacement> placement = SetRectPos(portrait, turn);
  if (!placement) return RefusedOffPage(kBandOutTitle, "illegal parameter lpBandRect");
  if (m_setup.halftone_blank) ShowClipOnly(*placement);
  CheckEmptyBand(band, *placement, turn, portrait.left);
  if (ERR_CODE error = PortraitBandOut(portrait, *placement)) return error;
  if (!m_setup.count_dots) return kOk;
  if (turn.rotate) {
    CountRotatedDots(*bitmap, *size, clip, band);
    return kOk;
  }

  // The print depends neither on the count nor on the frame that it reads. Where the caller's own
  // rows were flipped, their clip has moved with them, and so has the band: its frame rows now lie
  // where the turned-over page has them.
  const bool in_place = portrait.bitmap.At(0, 0) == bitmap->At(0, 0);
  const RECT placed{band.left, Saturate<LONG>(portrait.top), band.right,
                    Saturate<LONG>(portrait.top + size->y)};
  const int frame = m_nFrameX;
  CIntentX_QRSL2::BandOut(in_place ? portrait.clip : clip, lpInBmp, lpAtBmp,
                          in_place ? placed : band, lpOsDep);
  m_nFrameX = frame;
  return kOk;
}

// The engine is as wide as the page, not as the caller's rows: it counts what the page shows of
// them, turned. Its page has no frame, and each band starts at its top, below the gap.
void CIntentX_QRSL3::CountRotatedDots(const BandBitmap& source, POINT size, const RECT& clip,
                                      const RECT& band) {
  const int frame = std::max(m_nFrameX, 0);
  const int64_t left = int64_t{m_setup.print_width} + frame - (int64_t{band.top} + size.y);
  const auto within = [](int64_t value, int most) {
    return static_cast<LONG>(std::clamp<int64_t>(value, 0, most));
  };
  const RECT part{within(-left, size.y), within(frame, size.x),
                  within(m_setup.print_width - left, size.y),
                  within(int64_t{frame} + m_setup.page_length - m_setup.page_gap, size.x)};
  if (part.left >= part.right || part.top >= part.bottom) return;
  TurnSource(source, size, part, m_turned_source);

  // The turned rows lie below the page's gap, as the upright ones do.
  const LONG gap = m_setup.page_gap;
  const RECT turned_band{0, gap, part.right - part.left, gap + part.bottom - part.top};
  // The caller's clip may be as wide as its type allows, and inverted.
  const RECT turned_clip{within(int64_t{size.y} - clip.bottom - part.left, turned_band.right),
                         within(int64_t{clip.left} - part.top, turned_band.bottom),
                         within(int64_t{size.y} - clip.top - part.left, turned_band.right),
                         within(int64_t{clip.right} - part.top, turned_band.bottom)};
  const tagOSDEP3 no_frame{};
  const POINT kept{m_nFrameX, m_nFrameY};
  CIntentX_QRSL2::BandOut(turned_clip, &m_turned_source.record, nullptr, turned_band, &no_frame);
  m_nFrameX = kept.x;
  m_nFrameY = kept.y;
}

bool CIntentX_QRSL3::WidensGray() const {
  return m_setup.nPrtFormat == kPixelGray && !m_bEncode8bitGray;
}

PixelLayout CIntentX_QRSL3::EncodedLayout() const {
  if (m_bGrayOfInks) return LayoutOf(kPixelGray);
  return WidensGray() ? LayoutOf(kPixelRgbx) : m_input.source().layout;
}

ERR_CODE CIntentX_QRSL3::PrepareBand(PortraitBand& band, const Turn& turn) {
  try {
    if (!m_input.source().IsPlain()) MakePlain(band, m_nNarrowState, m_plain_rows);
  } catch (const std::bad_alloc&) {
    return Logged(kErrInternal, kBandOutTitle,
                  m_setup.bPlanarFormat ? "failed to CIntentX_QRSL3::BandOut() bPlanarFormat"
                                        : "failed to CIntentX_QRSL3::BandOut() b16BitColorMode");
  }
  try {
    // The caller's rows, frame and all, run from the page's right edge to its left.
    if (turn.rotate) {
      GetPortraitBand(band, m_setup.print_width + std::max(m_nFrameX, 0), m_lpPortraitBuf);
    }
    if (WidensGray()) Convert8BITGRAYtoCompositBK(band, m_lpCompositeBuf);
    if (m_bGrayOfInks) ConvertCMYKto8BITGRAY(band, m_lpCompositeBuf);
  } catch (const std::bad_alloc&) {
    return Logged(kErrIllegalBand, kBandOutTitle, "failed to allocate memory");
  }
  if (m_bCompositeBK && m_setup.nPrtFormat != kPixelGray && !m_bGrayOfInks) {
    if (m_setup.nPrtFormat != kPixelRgbx && m_setup.nPrtFormat != kPixelBgrx) {
      return Logged(kErrIllegalBand, kBandOutTitle, "illegal parameter");
    }
    ConvertToCompositBK(band);
  }
  GetFlipHVBand(band, turn);
  return kOk;
}

void CIntentX_QRSL3::GetFlipHVBand(PortraitBand& band, const Turn& turn) const {
  if (m_setup.flip_h) {
    band.bitmap.Mirror(band.size, band.clip);
    if (turn.rotate) band.left = m_setup.print_width - (band.left + band.size.x);
  }
  if (turn.flip_v) {
    // The caller's image is turned over where it lies, below the gap.
    band.bitmap.FlipVertically(band.size, band.clip);
    const int gap = m_setup.page_gap;
    const int64_t image_length = m_setup.page_length - gap + int64_t{2} * std::max(m_nFrameX, 0);
    band.top = gap + image_length - (band.top - gap + band.size.y);
  }
}

std::optional<BandPlacement> CIntentX_QRSL3::SetRectPos(const PortraitBand& band,
                                                        const Turn& turn) {
  const int frame = std::max(m_nFrameX, 0);
  // The columns of a rotated band are the caller's rows, whose frame only the page's edges cut.
  BandPlacement placed =
      Place(band.clip, band.top, band.size, {turn.rotate ? 0 : frame, frame}, band.left);
  RECT& extent = placed.extent;
  extent.left = Saturate<LONG>(std::max<int64_t>(extent.left, -band.left));
  if (!m_bSkipLeadingBlank || !ReachesEncoder(placed)) return placed;

  // The page starts at its first row with data. A band that shows none of its rows, such as one
  // in the frame above it, fixes no start, and before one is fixed it has nowhere to go.
  const bool shows_rows = extent.top < extent.bottom;
  if (!m_nFirstRow && !shows_rows) {
    placed.height = 0;
    return placed;
  }
  if (shows_rows && (!m_nFirstRow || placed.page_row + extent.top < *m_nFirstRow)) {
    // Rows above the start move those below it down, as long as none of them has been sent.
    const int64_t start = placed.page_row + extent.top;
    if (m_nFirstRow && !m_encoder.MovePageDown(static_cast<uint32_t>(*m_nFirstRow - start))) {
      return std::nullopt;
    }
    m_nFirstRow = start;
  }
  // Rows above the start are left out, of this band as of the one that fixed it.
  const int above =
      static_cast<int>(std::clamp<int64_t>(*m_nFirstRow - placed.page_row, 0, placed.height));
  extent.top = std::max(extent.top - above, 0);
  extent.bottom = std::max(extent.bottom - above, extent.top);
  placed.origin.y += above;
  placed.height -= above;
  placed.page_row = std::max<int64_t>(placed.page_row + above - *m_nFirstRow, 0);
  return placed;
}

// Where blank paper gets ink, what a band's clip hides is blank paper: the band goes out as far as
// its clip, and the page's end makes the rest white where no other band covers it.
void CIntentX_QRSL3::ShowClipOnly(BandPlacement& placed) const {
  RECT& extent = placed.extent;
  if (!ReachesEncoder(placed)) return;
  const RECT& shown = placed.shown;
  extent.left = std::clamp(shown.left, extent.left, extent.right);
  extent.right = std::clamp(shown.right, extent.left, extent.right);
  extent.top = std::clamp(shown.top, extent.top, extent.bottom);
  extent.bottom = std::clamp(shown.bottom, extent.top, extent.bottom);
}

ERR_CODE CIntentX_QRSL3::PortraitBandOut(const PortraitBand& band, const BandPlacement& placed) {
  if (!ReachesEncoder(placed)) return kOk;
  const RECT& extent = placed.extent;
  const size_t pitch = band.bitmap.pitch();

  // The rows above the clip are coded too, but not shown.
  QRSL3_tagBitmapParam rows{
      band.bitmap.At(0, placed.origin.y),
      pitch * placed.height,
      {placed.origin.x + extent.left, 0, placed.origin.x + extent.right, extent.bottom}};
  QRSL3_tagTargetPositionForBitmap target{
      .x = static_cast<uint32_t>(band.left + extent.left),
      .y = static_cast<uint32_t>(placed.page_row + extent.top),
      .width = static_cast<uint32_t>(extent.right - extent.left),
      .height = static_cast<uint32_t>(extent.bottom - extent.top),
      .jpeg_position = static_cast<uint32_t>(placed.page_row),
      .rows_left = static_cast<uint32_t>(placed.height)};
  if (m_encoder.bWriteENCODEBuff(rows, static_cast<int>(pitch), target, true)) return kOk;
  return Logged(kErrIllegalBand, "CIntentX_QRSL3::PortraitBandOut", kWriteFailed);
}

// ---- Blank rows between and after the bands ----

// Bands may come in any order, so the rows that none of them covers are known only at the page's
// end: white sent for them earlier could land on a band that came later. Bands that follow on from
// the last one, as wide as it, extend its rows, so that a page sent top-down keeps one run for each
// gap.
// The bands of a rotated page are its columns, each placed at its own: they cover the page's rows
// that the caller's columns reach, beside each other.
void CIntentX_QRSL3::CheckEmptyBand(const RECT& band, const BandPlacement& placed, const Turn& turn,
                                    int64_t left) {
  if (m_setup.halftone_blank) {
    // Only what its clip shows is the band's, in the rows of the page before it is turned over,
    // as the page's end turns them.
    const RECT& extent = placed.extent;
    const int64_t top = placed.page_row + extent.top;
    const int64_t bottom = std::min<int64_t>(placed.page_row + extent.bottom, m_setup.page_length);
    const int64_t turned = int64_t{m_setup.page_length} + m_setup.page_gap;
    const Covered shown{turn.flip_v ? turned - bottom : top, turn.flip_v ? turned - top : bottom,
                        left + extent.left, left + extent.right};
    Covered* last = m_covered.empty() ? nullptr : &m_covered.back();
    if (last && last->left == shown.left && last->right == shown.right && last->top <= shown.top &&
        shown.top <= last->bottom) {
      last->bottom = std::max(last->bottom, shown.bottom);
    } else if (shown.top < shown.bottom) {
      m_covered.push_back(shown);
    }
  }
  m_nLastBandBottom = std::max(m_nLastBandBottom, static_cast<int>(band.bottom));
}

// The parts of the rows from `start` to `end` that no band of the page covered. Rows that the
// same columns of bands cover make one run, whose gaps go out as one object each.
ERR_CODE CIntentX_QRSL3::FillBetweenBands(int64_t start, int64_t end) {
  std::vector<int64_t> cuts{start, end};
  for (const Covered& part : m_covered) {
    cuts.push_back(std::clamp(part.top, start, end));
    cuts.push_back(std::clamp(part.bottom, start, end));
  }
  std::ranges::sort(cuts);
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

  using Gaps = std::vector<std::pair<int64_t, int64_t>>;
  const auto gaps_of = [&](int64_t row) {
    Gaps shown;
    for (const Covered& part : m_covered) {
      if (part.top <= row && row < part.bottom) shown.emplace_back(part.left, part.right);
    }
    std::ranges::sort(shown);
    Gaps gaps;
    int64_t column = 0;
    for (const auto& [left, right] : shown) {
      if (left > column) gaps.emplace_back(column, left);
      column = std::max(column, right);
    }
    if (column < m_line_width) gaps.emplace_back(column, m_line_width);
    return gaps;
  };
  const auto fill = [&](int64_t from, int64_t to, const Gaps& gaps) {
    // Turned over below the gap, which stays where it is.
    const int64_t page_row = m_turn.flip_v ? m_setup.page_length + m_setup.page_gap - to : from;
    for (const auto& [left, right] : gaps) {
      if (ERR_CODE error =
              EmptyBandOut(page_row, to - from, static_cast<int>(left), static_cast<int>(right))) {
        return error;
      }
    }
    return kOk;
  };
  int64_t run = start;
  Gaps gaps = start < end ? gaps_of(start) : Gaps{};
  for (size_t i = 1; i < cuts.size(); ++i) {
    const int64_t row = cuts[i];
    Gaps next = row < end ? gaps_of(row) : Gaps{};
    if (row < end && next == gaps) continue;
    if (ERR_CODE error = fill(run, row, gaps)) return error;
    run = row;
    gaps = std::move(next);
  }
  return kOk;
}

// Every strip carries its own position, so blank paper needs sending only if it is to get ink.
ERR_CODE CIntentX_QRSL3::EmptyBandOut(int64_t page_row, int64_t rows, int left, int right) {
  return m_setup.halftone_blank && rows > 0 ? ExecEmptyBandOut(page_row, rows, left, right) : kOk;
}

// White for the rows from `page_row`, in columns `left` up to `right`, or to the line's end.
ERR_CODE CIntentX_QRSL3::ExecEmptyBandOut(int64_t page_row, int64_t rows, int left, int right) {
  const PixelLayout layout = EncodedLayout();
  const size_t pitch = size_t{1} * m_line_width * layout.size;
  if (m_lpEmptyInBuf.empty()) {
    m_lpEmptyInBuf.resize(pitch * kStripRows);
    FillWhite(m_lpEmptyInBuf, layout);
  }
  if (right < 0 || right > m_line_width) right = m_line_width;
  left = std::clamp(left, 0, right);
  if (left == right) return kOk;
  for (int64_t done = 0; done < rows; done += kStripRows) {
    const auto count = static_cast<uint32_t>(std::min<int64_t>(kStripRows, rows - done));
    const auto y = static_cast<uint32_t>(page_row + done);
    QRSL3_tagBitmapParam white{
        m_lpEmptyInBuf.data(), pitch * count, {0, 0, right - left, static_cast<LONG>(count)}};
    QRSL3_tagTargetPositionForBitmap target{
        static_cast<uint32_t>(left), y, static_cast<uint32_t>(right - left), count, y, count};
    if (!m_encoder.bWriteENCODEBuff(white, Saturate<int>(pitch), target, true)) {
      return Logged(kErrIllegalBand, "CIntentX_QRSL3::ExecEmptyBandOut()", kWriteFailed);
    }
  }
  return kOk;
}

ERR_CODE CIntentX_QRSL3::EmptyPageEndOut(bool bWholePage) {
  const int frame = std::max(m_nFrameX, 0);
  int64_t rows = BlankPageEnd(bWholePage, frame);
  // The bands of a rotated page are its columns: what they leave blank lies beside them, down to
  // the page's end, and no rows are owed after them.
  if (m_turn.rotate && m_nLastBandBottom > 0) rows = 0;
  if (m_nLastBandBottom > 0) {
    const int64_t start = m_turn.flip_v ? m_setup.page_gap : 0;
    const int64_t end = m_turn.rotate ? int64_t{m_setup.page_length}
                                      : std::min<int64_t>(PageRowAfter(m_nLastBandBottom, frame),
                                                          m_setup.page_length);
    if (ERR_CODE error = FillBetweenBands(start, end)) {
      return Logged(error, "CIntentX_QRSL3::EmptyPageEndOut()", kEmptyBandFailed);
    }
  }
  m_covered.clear();

  if (m_turn.flip_v && m_nLastBandBottom > 0) {
    // On a page that is upside down these rows are its top, which cannot be left out.
    if (ERR_CODE error = EmptyBandOut(m_setup.page_gap, std::exchange(rows, 0))) {
      return Logged(error, "CIntentX_QRSL3::EmptyPageEndOut()", kEmptyBandFailed);
    }
  }
  if (m_setup.halftone_blank) OweBlankRows(rows);
  if (m_nLastBandBottom > 0) {
    const int64_t end = rows > 0 ? PageRowAfter(m_nLastBandBottom, frame) : m_setup.page_length;
    m_nPageEndPos = end + m_encoder.ulGetBaseVPosition();
  }
  m_nLastBandBottom = 0;
  return kOk;
}

// The sheet ends, and the next one starts at its own top.
ERR_CODE CIntentX_QRSL3::EndPage() {
  m_nPageEndPos = 0;
  return CIntentX_QRSL2::EndPage();
}

ERR_CODE CIntentX_QRSL3::EmptyPageEndFlush(bool bSecond) {
  // The encode buffer may be on a later page of the sheet, and stays there. The row is negative
  // then, and comes out right when the buffer adds its base.
  const int64_t page_row = m_nPageEndPos - m_encoder.ulGetBaseVPosition();
  const int64_t rows = TakeOwedRows(bSecond);
  m_nFirstRow.reset();
  // What a later page of the sheet owes before a band of its own comes follows these rows: a band
  // that flushed them and was then refused must not send that page's white to the sheet's top.
  m_nPageEndPos += rows;
  return Logged(EmptyBandOut(page_row, rows), "CIntentX_QRSL3::EmptyPageEndFlush()",
                kEmptyBandFailed);
}

}  // namespace kvcg
