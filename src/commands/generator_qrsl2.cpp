/*
 * Frames raster jobs: it sends units, page format and paper size ahead of the image, and at each
 * page end works out the sheet's length and its blank trailing pages. Lengths start in source dots
 * and pass through Across or Down to become printer units. The calculations at the page end read
 * the raster positions, page number and abort flag, which must be set before SendEndPageCmd. The
 * later revisions replace the prologue, page commands and epilogue with shorter ones, but share
 * the length and blank-page calculations.
 */
#include "commands/generator_qrsl2.h"

#include <algorithm>

#include "commands/job_records.h"
#include "commands/printer_settings.h"
#include "platform/arithmetic.h"
#include "platform/debug_log.h"

namespace kvcg {
namespace {

constexpr uint8_t kCutSheetBin = 'C';
constexpr char kEndPageCaption[] = "CMWCmd_QRSL2::SendEndPageCmd()";

// The factor is in tenths of a printer unit per dot, so 300 dots at factor 20 give 600. Saturating
// to 32 bits first keeps the product within 64 bits, and the division truncates.
int64_t Scaled(int64_t dots, int64_t tenths) { return Saturate<int32_t>(dots) * tenths / 10; }

// The whole pages in the unprinted rest of a sheet of `pages` pages.
int WholePages(int64_t rest, int64_t page_length, int pages) {
  // Guards the division and treats an overfull sheet as having no blank pages. A rest of 2500 with
  // pages of 1000 gives 2.
  if (rest <= 0 || page_length <= 0) return 0;
  return std::min<int64_t>(rest / page_length, pages);
}

}  // namespace

int64_t CMWCmd_QRSL2::Across(int64_t dots) const { return Scaled(dots, GetUSFact().x); }

int64_t CMWCmd_QRSL2::Down(int64_t lines) const { return Scaled(lines, GetUSFact().y); }

int CMWCmd_QRSL2::VerticalDpi() const {
  const int dpi = m_parameters.prt_resolution.y;
  // Only the vertical unit is replaced for such a job; HorizontalDpi works from the job's own
  // resolution.
  return dpi == kIndirectDpi ? kIndirectUnit : dpi;
}

int CMWCmd_QRSL2::HorizontalDpi() const {
  const ModeSettings& settings = m_mode.ModeData;
  // bMGA doubles the resolution and takes precedence. Otherwise shSMGA multiplies it, with values
  // below 1 counting as 1: 360 with shSMGA 4 gives 1440.
  const int64_t factor = settings.bMGA ? 2 : std::max<int>(settings.shSMGA, 1);
  return Saturate<int>(m_parameters.prt_resolution.x * factor);
}

// Returns source lines. The trim record is used only for a borderless page in the extended area;
// without the record, the ordinary extended height applies.
int32_t CMWCmd_QRSL2::PrintHeight(bool borderless) const {
  if (!Has(ExOption::kExtendedArea)) return m_parameters.src_print_area.y;
  if (borderless && m_lpTrimInfo != nullptr) return m_lpTrimInfo->src_t4base_parea_ex.y;
  return m_parameters.src_print_area_ex.y;
}

void CMWCmd_QRSL2::SendPageLength() {
  const int64_t lines = m_parameters.src_paper_size.y;
  // The extra length is in source lines, so it is added before the scaling.
  SendCom(m_encoder.SetPageLengthEx(Down(lines + m_mode.nExtraLength)));
}

void CMWCmd_QRSL2::SendPaperDimension(int64_t lines) {
  SendCom(m_encoder.SetPaperDimension(Across(m_parameters.src_paper_size.x),
                                      Down(lines + m_mode.nExtraLength)));
}

void CMWCmd_QRSL2::SendStartDocCmd(int skip_reset) {
  const bool large_format = Has(PreSysEx::kLargeFormat);
  m_spooler.SendEscape(Escape::kStartDocBegin);
  // A nonzero skip_reset leaves out the resets, the prologue and the switch to graphics mode. The
  // units, page format and paper settings below are sent again in either case.
  if (!skip_reset) {
    SendLeadingFiller();
    SendResets(Has(PostSysEx::kLeavePacketMode));
    if (!Has(PreSysEx::kNoPrologue)) SendStartDoc_RemoteCmd();
    SendDataProcSetting();
    SendCom(m_encoder.SetGraphicsMode());
  }
  SendCom(m_encoder.SetUnitEx(VerticalDpi(), HorizontalDpi()));
  SendCom(m_encoder.SelectUnidir(IsUnidirectional()));
  if (!large_format) {
    // Large-format jobs get their weave and dot size from SendWeaveSettings instead, after the
    // page format.
    if (!skip_reset) SendCom(m_encoder.SelectPrinterMW(m_mode.bPrinterMW));
    SendDotSize();
  }
  if (m_mode.PrinterSetting(setting::kPageLength) == setting::kOn) SendPageLength();
  SendPageFormat();
  AnnouncePaper(setting::kAtDocumentStart);
  if (!Has(Capability::kColorSelectPerPage)) SendESCKCom();
  if (large_format) SendWeaveSettings();
  m_spooler.SendEscape(Escape::kStartDocEnd);
}

// The capabilities decide first, and the unidirectional one wins if both are set. Otherwise a
// high-speed mode prints in both directions, except on a desktop printer with a nonzero platen gap
// mode.
bool CMWCmd_QRSL2::IsUnidirectional() const {
  if (Has(Capability::kAlwaysUnidirectional)) return true;
  if (Has(Capability::kAlwaysBidirectional)) return false;
  const bool raised_head = m_media.Get_platen_gap_mode().value_or(0) != 0;
  return !Has(MwType::kHighSpeed) || (raised_head && !Has(PreSysEx::kLargeFormat));
}

void CMWCmd_QRSL2::SendDotSize() {
  const uint16_t size = m_mode.ModeData.wDotSize;
  if (size != kUnset) SendCom(m_encoder.SelectDotsizeEx(size));
}

void CMWCmd_QRSL2::SendPageFormat() {
  const int64_t height = int64_t{PrintHeight(m_mode.IsBorderless())} + m_mode.nExtraLength;
  // A banner's format starts at 0 and spans the height alone, without margins or offsets.
  if (m_mode.HasAny(ExOption::kBanner, ExOption::kBannerMode2)) {
    return SendCom(m_encoder.SetPageFormatEx(0, Down(height)));
  }

  const ModeSettings& table = m_mode.ModeData;
  const std::array offsets = {table.wTopOffset, table.wBottomOffset, table.wT4_TopOffset,
                              table.wT4_BottomOffset};
  // The table counts only if all four offsets are set. A single unset one switches both edges to
  // the values from SetMarginValue.
  const bool in_table = std::ranges::count(offsets, kUnset) == 0;
  const bool all_sides = Has(ExOption::kBorderlessAllSides);
  const int above = in_table ? offsets[all_sides ? 2 : 0] : m_first_margin;
  const int below = in_table ? offsets[all_sides ? 3 : 1] : m_second_margin;

  // Such a page starts above the edge of the paper.
  const bool overhang = all_sides && m_mode.HasAll(PreSysEx::kLargeFormat, PostSysEx::kBorderless);
  const int64_t margin = int64_t{m_parameters.src_margin.y} * (overhang ? -1 : 1);
  // With factor 20, margin 100, height 3000, above 50 and below 30, the top is 200 - 50 = 150 and
  // the bottom 6200 + 30 = 6230. With an overhang the margin is -100, which gives -250 and 5830.
  SendCom(m_encoder.SetPageFormatEx(Down(margin) - above, Down(height + margin) + below));
}

void CMWCmd_QRSL2::AnnouncePaper(uint16_t moment) {
  // The printer setting names one moment, so the call made for another moment sends nothing.
  if (Has(PreSysEx::kPaperDimension) && m_mode.PrinterSetting(setting::kPaperDimension) == moment) {
    SendPaperDimension(m_parameters.src_paper_size.y);
  }
}

void CMWCmd_QRSL2::SendWeaveSettings() {
  const ModeSettings& table = m_mode.ModeData;
  // -1 marks a missing value. Two values use the extended command, the first alone uses the plain
  // one followed by its unit, and without the first no weave command is sent.
  if (table.shEscMWmodeN1 != -1 && table.shEscMWmodeN2 != -1) {
    SendCom(m_encoder.SelectPrinterMWEx(table.shEscMWmodeN1, table.shEscMWmodeN2, 0));
  } else if (table.shEscMWmodeN1 != -1) {
    SendCom(m_encoder.SelectPrinterMW(table.shEscMWmodeN1));
    SendCom(m_encoder.SetIRACUnitV2(table.wIRACUnit));
  }
  SendDotSize();
  SendCom(m_encoder.SetImageResolution(VerticalDpi(), HorizontalDpi()));
  if (const auto count = m_media.Get_num_overprint()) SendCom(m_encoder.SetOverprint(*count));
}

void CMWCmd_QRSL2::SendStartPageCmd(int next_page) {
  AnnouncePaper(setting::kAtPageStart);
  if (Has(Capability::kColorSelectPerPage)) SendESCKCom();

  if (!Has(ExOption::kAnnounceNextPage)) return;
  if (!m_mode.HasAny(PreSysEx::kLargeFormat, ExOption::kFeedBlankSheets)) return;
  // Framed output is announced as page 1 whatever the caller passes; otherwise a number below 1
  // sends nothing.
  const int pages = Has(ExOption::kFramedOutput) ? 1 : next_page;
  if (pages < 1) return;
  m_spooler.SendEscape(Escape::kNextPageBegin);
  // The command takes one byte, so a page number such as 300 is sent as 255 instead of wrapping.
  SendCom(m_encoder.SetNextPage(Saturate<uint8_t>(pages)));
  m_spooler.SendEscape(Escape::kNextPageEnd);
}

void CMWCmd_QRSL2::SendEndPageCmd() {
  m_spooler.SendEscape(Escape::kEndPageBegin);
  if (!Has(PreSysEx::kLargeFormat)) {
    EndDesktopPage();
  } else if (m_aborted) {
    AbortLargeFormatPage();
  } else {
    EndLargeFormatPage();
  }
  m_spooler.SendEscape(Escape::kEndPageEnd);
}

void CMWCmd_QRSL2::EndDesktopPage() {
  if (!Has(ExOption::kBanner)) return EjectDesktopPage();
  // A banner that is not trimmed sends nothing at its end, not even a form feed.
  if (!HasTrimmedBanner()) return;
  if (m_aborted || Has(ExOption::kSavePaper)) return SendLFOfOneHead();

  SendCom(m_encoder.FormFeed());
  // With m_full_page the blank areas were printed too, so no pages remain to be fed.
  if (Has(ExOption::kFeedBlankSheets) && !m_full_page) {
    const int64_t page =
        Saturate<int32_t>(Down(int64_t{m_parameters.src_print_area.y} + m_mode.nExtraLength));
    // For 3 pages of 1000 units with the last raster at 1200, the rest is 1800 and one blank page
    // is fed.
    FeedBlankPages(PagesStillToFeed(
        WholePages(m_page_number * page - m_LastRasterAbsVPos, page, m_page_number)));
  }
  if (m_mode.HasAll(ExOption::kAutoCut, ExOption::kSelectBinAfterCut)) {
    SendCom(m_encoder.SelectBin(kCutSheetBin));
  }
}

void CMWCmd_QRSL2::AbortLargeFormatPage() {
  // Only roll paper needs more than a form feed. Printers with this capability get an empty paper
  // size and page format, others the abort sequence, and the form feed follows in every case.
  if (m_mode.HasAll(PreSysEx::kRollPaper, Capability::kAbortByEmptyFormat)) {
    SendCom(m_encoder.SetPaperDimension(0, 0));
    if (m_mode.PrinterSetting(setting::kPageLengthAtAbort) == setting::kOn) {
      SendCom(m_encoder.SetPageLengthEx(0));
    }
    SendCom(m_encoder.SetPageFormatEx(0, 0));
  } else if (Has(PreSysEx::kRollPaper)) {
    SendAbortSequence();
  }
  SendCom(m_encoder.FormFeed());
}

void CMWCmd_QRSL2::EndLargeFormatPage() {
  const bool tell_length = m_mode.PrinterSetting(setting::kPaperDimensionAtPageEnd) == setting::kOn;
  if (PrepareFormFeed()) {
    if (tell_length) SendPaperDimension(SheetLength(false));
    SendCom(m_encoder.FormFeed());
  }
  // A printer that was told the sheet's length feeds its blank pages by itself.
  const int blank_pages = SettleTrailingPages();
  // The call above is needed even when its result is ignored here, because it also adds skipped
  // pages to m_empty_pages.
  if (!tell_length) FeedBlankPages(blank_pages);
}

void CMWCmd_QRSL2::FeedBlankPages(int count) {
  // Each blank page takes a line feed and then a form feed. A count of 0 sends nothing.
  for (int page = 0; page < count; ++page) {
    SendCom(m_encoder.LineFeed());
    SendCom(m_encoder.FormFeed());
  }
}

int CMWCmd_QRSL2::TrailingEmptyPages() const {
  const int64_t gap = m_mode.nNextPageGap;
  const int64_t pitch = Saturate<int32_t>(m_parameters.src_print_area.y + gap);
  // A sheet has one gap fewer than it has pages, so one is taken off again: 3 pages of 1000 with a
  // gap of 50 have a pitch of 1050 and a length of 3100. With one unit per line and 1200 printed,
  // the rest of 1900 holds one whole page.
  const int64_t sheet = m_page_number * pitch - gap + m_mode.nExtraLength;
  // The last raster counts from below the blank top that was left out.
  const int64_t printed = int64_t{m_LastRasterAbsVPos} + m_SkipVPos;
  return WholePages(Down(sheet) - printed, Down(pitch), m_page_number);
}

// The form feed that ends a wholly blank sheet has dealt with its first page.
int CMWCmd_QRSL2::PagesStillToFeed(int empty_pages) const {
  // Takes one off only when every page is empty: 3 of 3 gives 2, but 2 of 3 stays 2. The maximum
  // covers a page number of 0, which would otherwise give -1.
  return std::max(empty_pages - (empty_pages == m_page_number), 0);
}

int CMWCmd_QRSL2::SettleTrailingPages() {
  if (!Has(ExOption::kBanner) || m_full_page) return 0;
  const int pages = PagesStillToFeed(TrailingEmptyPages());
  // The pages are either returned for feeding or counted in m_empty_pages, never both.
  if (Has(ExOption::kFeedBlankSheets) && !Has(ExOption::kSavePaper)) return pages;
  m_empty_pages += pages;
  return 0;
}

// Returns source lines, which SendPaperDimension scales. The order of the tests matters: cut
// sheets keep their full length even when aborted, and saving paper or an abort outranks the
// banner rule.
int64_t CMWCmd_QRSL2::SheetLength(bool log_trim) const {
  const int64_t paper = m_parameters.src_paper_size.y;
  if (IsSheetFed()) return paper;
  if (Has(ExOption::kSavePaper) || m_aborted) return PrintedLength(log_trim);
  if (!Has(ExOption::kBanner)) return paper;
  // A banner of 5 pages with 2 empty ones at its end counts as 3 paper lengths, or as 5 when blank
  // sheets are fed.
  return paper * (m_page_number - (Has(ExOption::kFeedBlankSheets) ? 0 : TrailingEmptyPages()));
}

// The printed rows and the page's margins. A banner keeps its blank top.
int32_t CMWCmd_QRSL2::PrintedLength(bool log_trim) const {
  const bool banner = m_mode.HasAll(ExOption::kBanner, ExOption::kSavePaper);
  const bool trimmed = m_lpTrimInfo != nullptr && m_mode.IsBorderless();
  // Outside a paper-saving banner, the rows above the first raster are taken off.
  const int64_t rasters =
      int64_t{m_LastRasterAbsVPos} + m_SkipVPos - (banner ? 0 : m_FirstRasterAbsVPos);
  // A trimmed borderless page adds no margins; otherwise the part of the paper outside the print
  // area is added.
  const int64_t margins =
      trimmed ? 0 : int64_t{m_parameters.src_paper_size.y} - m_parameters.src_print_area.y;
  const int factor = GetUSFact().y;
  // This reverses Down, from printer units back to source lines: 600 rasters at factor 20 give
  // 300. A factor of 0 would divide by zero, so only the margins count then.
  const auto length = Saturate<int32_t>(margins + (factor == 0 ? 0 : rasters * 10 / factor));

  const char* trim = trimmed && log_trim ? " & m_lpTrimInfo" : "";
  if (banner) {
    _DEBUG_MESSAGE_X(kEndPageCaption,
                     "SavePaper & Banner%s dwY:%d m_LastRasterAbsVPos:%d m_SkipVPos:%d", trim,
                     length, m_LastRasterAbsVPos, m_SkipVPos);
  } else {
    _DEBUG_MESSAGE_X(
        kEndPageCaption,
        "SavePaper%s dwY:%d m_LastRasterAbsVPos:%d m_FirstRasterAbsVPos:%d m_SkipVPos:%d", trim,
        length, m_LastRasterAbsVPos, m_FirstRasterAbsVPos, m_SkipVPos);
  }
  return length;
}

void CMWCmd_QRSL2::SendEndDocCmd() {
  OpenEpilogue(m_encoder.ResetPrinter());
  SendInkRestAtEnd();
  SendJobSummaryAndEnd(m_aborted || Has(ExOption::kAutoDuplex));
  CloseEpilogue(Has(PostSysEx::kTrailingZeros));
}

void CMWCmd_QRSL2_1::SendStartDocCmd(int skip_reset) {
  m_spooler.SendEscape(Escape::kStartDocBegin);
  if (!skip_reset) {
    SendResets(true);
    SendStartDoc_RemoteCmd();
    SendCom(m_encoder.SetGraphicsMode());
  }
  // The horizontal resolution is sent as it is, without the multiplier that HorizontalDpi applies.
  SendCom(m_encoder.SetUnitEx(VerticalDpi(), m_parameters.prt_resolution.x));
  SendCom(m_encoder.SelectUnidir(!Has(MwType::kHighSpeed)));
  SendPageLength();

  const int64_t margin = m_parameters.src_margin.y;
  // At 360 dpi this gives 42 units.
  const int64_t smallest_top = int64_t{m_parameters.prt_resolution.y} * 35 / 300;  // 3 mm
  const int64_t bottom = margin + PrintHeight(Has(ExOption::kBorderless)) + m_mode.nExtraLength;
  // The minimum applies to the top before m_first_margin is taken off, so the value sent can be
  // smaller. SetMarginValue has to be called first, because both margins hold kUnset until then.
  SendCom(m_encoder.SetPageFormatEx(std::max(Down(margin), smallest_top) - m_first_margin,
                                    Down(bottom) + m_second_margin));
  SendESCKCom();
  m_spooler.SendEscape(Escape::kStartDocEnd);
}

void CMWCmd_QRSL2_1::SendStartDoc_RemoteCmd() {
  SendShortPrologue({.duplex = true, .platen_gap_modes = 6});
}

void CMWCmd_QRSL2_2::SendStartDoc_RemoteCmd() {
  SendShortPrologue({.duplex = false, .platen_gap_modes = 7});
}

// Opens and closes its own remote block. Unlike the base prologue it has no restart in the middle,
// and it sends the banner, trim, cutting, save-paper and paper-path commands without testing for
// roll paper or a given path.
void CMWCmd_QRSL2_1::SendShortPrologue(Mechanism printer) {
  const int image_type = m_mode.overrides.image_type;
  SendCom(m_encoder.StartRemote());
  SendJXStartCmd();
  if (printer.duplex) SendFirstDuplexSide();
  SendCom(m_encoder.SetMediaPaperID(MediaNumber(), m_mode.SN04_Data.nPaperID));
  if (Has(PreSysEx::kMechanismSettings)) {
    SendMechanismSequence(
        RevisedMechanismSequence(m_mode, m_media, m_cut, printer.platen_gap_modes));
  }
  SendCom(m_encoder.SetBannerMode(Has(ExOption::kBanner)));
  SendTrimBanner(m_mode.trim_banner);
  if (Has(PostSysEx::kDryTime)) SendDryTimes(DryTimeRule::kByPrinterSetting);
  if (m_mode.HasAny(PreSysEx::kLargeFormat, Capability::kPaperThickness)) SendThicknessByForm();
  SendCutting(Has(ExOption::kBorderless));
  SendSavePaper();
  SendPaperPath();
  // An override of -1 means that none was given, and type 0 is sent.
  SendCom(m_encoder.SetImageType(image_type == -1 ? 0 : image_type, 0xFF));
  SendCallersCommands();
  SendCom(m_encoder.EndRemote());
}

void CMWCmd_QRSL2_1::SendJXStartCmd() {
  // Passes no copy count, whereas the base class reports the printer's copies here.
  SendJX(DescribeJob(JobRecords(m_mode), m_mode, m_job).bytes());
}

// The media table gives tenths of a millimetre in one value, or hundredths in two bytes.
void CMWCmd_QRSL2_1::SendThicknessByForm() {
  constexpr int kMaxHundredths = 250;
  const auto given = m_media.Get_paper_thickness();
  const int low = m_mode.ph_m1;
  const int high = m_mode.ph_m2;
  if (!given && low == -1) return;
  // Brings both table forms to hundredths. A low value of 12 without a high one becomes 120, while
  // the bytes 0x2C and 0x01 combine to 0x012C, which is 300.
  const int usual = high == -1 ? low * 10 : (low & 0xFF) | (high & 0xFF) << 8;

  const uint16_t form = m_mode.PrinterSetting(setting::kThicknessForm);
  if (form == setting::kInTenths && given) {
    SendThicknessInTenths(*given);
  } else if (form == setting::kInTenths) {
    SendCom(m_encoder.SetPaperThick(usual / 10));
  } else if (form == setting::kInHundredths) {
    // The cap of 250 applies to the given value only; the table's value is used as it stands. A
    // thickness form other than these two sends nothing.
    const int hundredths = given ? std::min<int>(*given, kMaxHundredths) : usual;
    SendCom(m_encoder.SetPaperThick2(hundredths, hundredths >> 8));
  }
}

void CMWCmd_QRSL2_1::SendStartPageCmd(int) { SendPaperDimension(m_parameters.src_paper_size.y); }

void CMWCmd_QRSL2_1::SendVPosCmd(uint32_t rasters) { SendCom(m_encoder.SetRelVPosV2(rasters)); }

void CMWCmd_QRSL2_1::SendEndPageCmd() {
  m_spooler.SendEscape(Escape::kEndPageBegin);
  if (PrepareFormFeed()) {
    // The length must be announced before the form feed that ends the sheet.
    SendPaperDimension(SheetLength(true));
    SendCom(m_encoder.FormFeed());
  }
  // Called for what it adds to m_empty_pages; the number it returns is not used here.
  SettleTrailingPages();
  m_spooler.SendEscape(Escape::kEndPageEnd);
}

void CMWCmd_QRSL2_1::SendEndDocCmd() { SendShortEpilogue(m_encoder.ResetPrinter()); }

}  // namespace kvcg
