// What the generators share around pages and at the two ends of a document. The prologue has a file
// of its own.
#include "commands/generator.h"

#include <algorithm>

#include "commands/job_records.h"
#include "commands/printer_settings.h"
#include "platform/arithmetic.h"
#include "platform/error_codes.h"

namespace kvcg {
namespace {

constexpr size_t kFillerSize = 16384;
constexpr uint8_t kFillerByte = 0x11;
constexpr uint8_t kNoDataProcSetting = 0xFF;
constexpr int kManualFeedBin = 7;
constexpr int kBlackPlane = 3;
constexpr uint8_t kUsualLineAdvance = 60;
constexpr uint8_t kMaxLineAdvance = 255;
constexpr int kUsualLinesOfOneHead = 6;

}  // namespace

CMWCmd::CMWCmd(const tagPRTSTRUCT3_12& parameters, const tagPRTINFOSTRUCT& mode,
               COndelSpooler& spooler, const CMediaOpt& media, const tagCUTCMD* cut,
               const tagTRIMINFO* trim, const tagJOBDATA_6* job)
    : m_parameters(parameters),
      m_mode(mode),
      m_media(media),
      m_cut(cut),
      m_lpTrimInfo(trim),
      m_job(job),
      m_spooler(spooler) {}

void CMWCmd::SendVPosCmd(uint32_t rasters) { SendCom(m_encoder.SetRelVPosV3(rasters)); }

void CMWCmd::SetMarginValue(uint16_t first, uint16_t second) {
  m_first_margin = first;
  m_second_margin = second;
}

// Replaces the earlier counts, except that an empty span leaves them as they are. The result waits
// in m_dot_counts for SendJXPredictionInfoCmd.
void CMWCmd::SetDotCount(std::span<const tagSMLDATA> counts) {
  if (counts.empty()) return;
  // The dots were counted on an image reduced by the line step in both directions.
  const uint32_t scale = m_mode.shLineStep * m_mode.shLineStep;
  const int inks = std::min<int>(m_mode.nDotCountInkNum, m_mode.byDotCountInk.size());
  ByteWriter out;
  for (int ink = 0; ink < inks; ++ink) {
    const size_t plane = m_mode.byDotCountInk[ink];  // counted from 1
    // An ink without a counted plane still writes three zeros, which keeps the later inks in their
    // places. The test for plane 0 must come first, since plane - 1 would wrap.
    const tagSMLDATA dots = plane >= 1 && plane <= counts.size() ? counts[plane - 1] : tagSMLDATA{};
    out.U32(dots.dwSmall * scale).U32(dots.dwMedium * scale).U32(dots.dwLarge * scale);
  }
  m_dot_counts = out.Release();
}

// Each factor is ten times the printer's vertical resolution over the source resolution, rounded
// down: 720 over 300 gives 24. The indirect resolution uses its own unit instead and rounds up. A
// source resolution of zero or less throws before the division.
POINT CMWCmd::GetUSFact() const {
  const int64_t dpi = m_parameters.prt_resolution.y;
  const auto factor = [&](int64_t source_dpi) {
    if (source_dpi <= 0) throw kErrIllegalParameter;
    return Saturate<LONG>(dpi == kIndirectDpi ? CeilDiv<int64_t>(10 * kIndirectUnit, source_dpi)
                                              : 10 * dpi / source_dpi);
  };
  return {factor(m_parameters.src_resolution.x), factor(m_parameters.src_resolution.y)};
}

bool CMWCmd::IsSheetFed() const {
  return m_parameters.bin_ID == kManualFeedBin || m_mode.nBinType == kBinTypeSheet;
}

void CMWCmd::SendLeadingFiller() {
  if (m_mode.HasAll(PreSysEx::kLargeFormat, Capability::kLeadingFiller) &&
      !Has(ExOption::kNoJobFrame)) {
    m_spooler.SendData(std::vector(kFillerSize, kFillerByte));
  }
}

void CMWCmd::SendResets(bool leave_packet_mode) {
  if (leave_packet_mode) SendCom(m_encoder.SendD4OffMode());
  SendCom(m_encoder.ResetPrinter());
  SendCom(m_encoder.ResetPrinter());
}

void CMWCmd::SendDummyCom() { m_spooler.SendDummyBlock(); }

void CMWCmd::SendDataProcSetting() {
  // This value in the first byte marks the whole setting as absent.
  if (m_mode.data_processing[0] == kNoDataProcSetting) return;
  SendCom(m_encoder.SetDataProcSetting(m_mode.data_processing));
}

void CMWCmd::SendESCKCom() {
  // A negative value means that no mode is prescribed; a monochrome job then selects black by
  // itself, and no driver colour setting is sent.
  const int color_mode = m_mode.ModeData.shEscKParam;
  if (color_mode >= 0) {
    SendCom(m_encoder.SelectMonoMode(color_mode));
  } else if (m_parameters.prt_format == kPrtFormatMono) {
    SendCom(m_encoder.SelectColor(CPCommandConv::PlaneToColor(kBlackPlane)));
  }
  if (Has(Capability::kBlackPrintMode)) {
    SendCom(m_encoder.SelectBlackPrintMode(Has(MwType::kBlackPrintMode)));
  }
  if (Has(Capability::kDriverColorSetting) && color_mode >= 0) {
    SendCom(m_encoder.SelectDriverColorSetting(Has(ExOption::kCompositeBlack) ? 1 : color_mode));
  }
}

// False for a blank page that is left out to save paper. One that must come out all the same gets a
// line feed, which makes the printer load the sheet.
bool CMWCmd::PrepareFormFeed() {
  if (m_LastRasterAbsVPos != 0) return true;
  // Feeding blank sheets takes precedence over saving paper, but only for sheet-fed media.
  if (IsSheetFed() && Has(ExOption::kFeedBlankSheets)) {
    SendCom(m_encoder.LineFeed());
  } else if (Has(ExOption::kSavePaper)) {
    // SendJXPredictionInfoCmd subtracts these pages: with five pages and two left out it reports
    // three.
    ++m_empty_pages;
    return false;
  }
  return true;
}

void CMWCmd::EjectDesktopPage() {
  // Unlike PrepareFormFeed, this never leaves the page out: the form feed follows in either case.
  if (m_LastRasterAbsVPos == 0 && Has(ExOption::kFeedBlankSheets)) SendCom(m_encoder.LineFeed());
  SendCom(m_encoder.FormFeed());
}

void CMWCmd::SendLFOfOneHead() {
  const auto feed = [&](int lines) {
    for (int line = 0; line < lines; ++line) SendCom(m_encoder.LineFeed());
  };
  const auto feed_by = [&](uint8_t advance, int lines) {
    SendCom(m_encoder.SetLineAdvanceAmount(advance));
    feed(lines);
  };
  const int height = m_mode.nLineAdvanceAmount;
  // A negative height sends the usual number of feeds with whatever advance is already in force.
  if (height < 0) return feed(kUsualLinesOfOneHead);
  // The advance has to fit one byte, so a greater height is split: 600 becomes two feeds of 255
  // and one of 600 - 510 = 90. A height of 255 needs no remainder, while 0 still gets one feed,
  // with an advance of 0.
  if (height >= kMaxLineAdvance) feed_by(kMaxLineAdvance, height / kMaxLineAdvance);
  if (height == 0 || height % kMaxLineAdvance != 0) feed_by(height % kMaxLineAdvance, 1);
  // The advance stays in force in the printer, so it is set back for line feeds sent later.
  SendCom(m_encoder.SetLineAdvanceAmount(kUsualLineAdvance));
}

// Drops the page, and has the form feed that follows stop where the printing did.
void CMWCmd::SendAbortSequence() {
  SendCom(m_encoder.ResetPrinter());
  SendCom(m_encoder.StartRemote());
  SendCom(m_encoder.SetAutCutMode(kSavePaperOn));
  SendCom(m_encoder.EndRemote());
}

// Leaves remote mode open for the commands of the epilogue; CloseEpilogue must follow to end it
// and to send the matching escape.
void CMWCmd::OpenEpilogue(Bytes leave) {
  m_spooler.SendEscape(Escape::kEndDocBegin);
  SendCom(leave);
  SendCom(m_encoder.StartRemote());
}

void CMWCmd::SendInkRestAtEnd() {
  if (!Has(PostSysEx::kInkRest)) return;
  SendCom(m_encoder.SetInkRest(Has(ExOption::kBanner) ? kInkRestAfterBanner : kInkRestAfterPages));
}

// Between the jobs of one duplex run the printer must keep its settings, unless `leave_duplex`.
void CMWCmd::SendJobSummaryAndEnd(bool leave_duplex) {
  const bool job_records = Has(Capability::kJobRecordsAndDotCounts);
  if (job_records) SendJXPredictionInfoCmd();
  // EndDuplex must run first: it may send the command that ends duplex, and its answer decides
  // whether the defaults may be loaded.
  if (EndDuplex(leave_duplex)) SendLoadDefault();
  // Without a job frame both forms of the job end are left out, but the summary and the defaults
  // above have already gone out.
  if (Has(ExOption::kNoJobFrame)) return;
  if (job_records) {
    SendJXEndCmd();
  } else if (Has(PostSysEx::kJobEnd)) {
    SendCom(m_encoder.JobEnd());
  }
}

// False while the duplex run goes on.
bool CMWCmd::EndDuplex(bool leave_duplex) {
  if (!Has(PostSysEx::kDuplex) || !m_mode.HasAny(ExOption::kDuplex, ExOption::kAutoDuplex)) {
    return true;
  }
  if (!Has(ExOption::kLastJob) && !leave_duplex) return false;
  const uint16_t switch_off = m_mode.PrinterSetting(setting::kDuplexEnd);
  // The run is over here even if neither case applies. With kLastManualJob, a run that has only
  // kAutoDuplex returns true without switching duplex off.
  if (switch_off == setting::kAllDuplexJobs ||
      (switch_off == setting::kLastManualJob &&
       m_mode.HasAll(ExOption::kDuplex, ExOption::kLastJob))) {
    SendCom(m_encoder.SetDuplex(0));
  }
  return true;
}

void CMWCmd::SendJXPredictionInfoCmd() {
  JobRecords records(m_mode);
  records.AddWord(JobTag::kPageCount, Has(ExOption::kBanner) ? 1 : m_page_number - m_empty_pages)
      .Add(JobTag::kDotCounts, m_dot_counts)
      .AddWord(JobTag::kPrintedLength, m_printed_length_mm);
  // Empty pages and dot counts start afresh, so that the next summary does not report them again.
  m_empty_pages = 0;
  m_dot_counts.clear();
  SendJX(records.bytes());
}

void CMWCmd::SendLoadDefault() {
  if (!Has(ExOption::kNoLoadDefaults)) SendCom(m_encoder.LoadDefault());
}

void CMWCmd::SendJXEndCmd() {
  SendJX(JobRecords(m_mode).AddByte(JobTag::kBoundary, kJobEnds).bytes());
}

void CMWCmd::CloseEpilogue(bool trailing_zeros) {
  // Remote mode ends before the blanks and the closing escape, and the flush comes last so that it
  // covers everything sent above.
  SendCom(m_encoder.EndRemote());
  if (trailing_zeros) SendCom(m_encoder.SendBlank(3));
  m_spooler.SendEscape(Escape::kEndDocEnd);
  m_spooler.Flush();
}

void CMWCmd::SendShortEpilogue(Bytes leave) {
  OpenEpilogue(leave);
  // A duplex job with others to come keeps the printer's settings, unless the job was aborted.
  if (!Has(ExOption::kDuplex) || Has(ExOption::kLastJob) || m_aborted) {
    SendCom(m_encoder.LoadDefault());
  }
  if (!Has(ExOption::kNoJobFrame)) SendJXEndCmd();
  CloseEpilogue(false);
}

}  // namespace kvcg
