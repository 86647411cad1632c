// The end of a page and of the job, and what the job has used by then.
#include "core/ondel.h"
#include "platform/arithmetic.h"

namespace kvcg {
namespace {

constexpr const char* kTerminatePage = "COndel::TerminatePage()";
constexpr const char* kDestroyJob = "COndel::DestroyJob()";

constexpr double kMillimetresPerInch = 25.4;

// Each count stands for `line_step` squared as many dots.
uint32_t InkAmount(const tagSMLDATA& dots, const std::array<int, 3>& weights, int line_step) {
  const int64_t weighted = int64_t{dots.dwSmall} * weights[0] +
                           int64_t{dots.dwMedium} * weights[1] + int64_t{dots.dwLarge} * weights[2];
  return static_cast<uint64_t>(weighted) * line_step * line_step / 100000;
}

}  // namespace

ERR_CODE COndel::TerminatePageEx(const TPINFOSTRUCT& request) {
  // A request out of order changes nothing, not even how the sheet around it ends.
  if (PageUnderway()) m_document.aborted = request.bAbort != 0;
  return TerminatePage();
}

ERR_CODE COndel::TerminatePage() {
  if (StreamLost()) return RefuseLostStream(kTerminatePage);
  if (!PageUnderway()) return OndelLog(kErrIllegalCall, kTerminatePage, "illegal call");
  const ERR_CODE code = EndPage();
  // A page that has ended without what failed in it fails too.
  return code != kOk ? code : std::exchange(m_page_failure, kOk);
}

ERR_CODE COndel::EndPage() {
  return Printing([&] {
    return Catching(kTerminatePage, "failed to COndel::TerminatePage()", kErrTermination,
                    [&] { return m_document.sheet_open ? LeaveSheetOpen() : ClosePage(); });
  });
}

// An aborted page keeps its place on the sheet, as blank paper: on language 2 and the page
// language, whose rows follow on from each other, its blank rest still goes out.
ERR_CODE COndel::LeaveSheetOpen() {
  const bool follow_on =
      m_language == CommandLanguage::kQrsl2 || m_language == CommandLanguage::kPage;
  if (!m_document.aborted || follow_on) {
    const ERR_CODE code = m_parts->intent->EmptyPageEndOut(true);
    // An abort ends the page whatever became of its blank rest.
    Checked(code, kTerminatePage, "CIntentX::EmptyPageEndOut");
    if (code != kOk && !m_document.aborted) return code;
  }
  if (m_parts->encode_buffer) m_parts->encode_buffer->vBaseVPositionIncriment();
  m_parts->intent->vBaseVPositionIncriment();
  m_document.page_ended = true;
  return m_result = kOk;
}

ERR_CODE COndel::ClosePage() {
  JobParts& parts = *m_parts;
  if (m_document.full_page && !m_document.aborted) {
    if (const ERR_CODE code = PrintBlankRest()) return code;
  }
  m_result = Checked(parts.intent->EndPage(), kTerminatePage, "CIntentX::EndPage");
  if (m_result == kOk && !parts.job_dots.empty()) {
    m_result = Checked(parts.intent->GetDotCount(parts.job_dots, parts.page_dots), kTerminatePage,
                       "CIntentX::GetDotCount");
  }
  if (m_result != kOk) return m_result;
  if (const ERR_CODE code = ReportRasterPositions()) return code;
  UpdatePrintedLength();

  CMWCmd& generator = *parts.generator;
  generator.m_page_number = m_document.page_count;
  generator.m_full_page = m_document.full_page;
  generator.m_aborted = m_document.aborted;
  generator.SendEndPageCmd();
  m_document.left_language = m_document.aborted && m_language == CommandLanguage::kQrsl3;
  m_PageStatus = ONDEL_STATUS_UNINITIALIZED;
  return m_result;
}

ERR_CODE COndel::PrintBlankRest() {
  CIntentX& intent = *m_parts->intent;
  const bool banner = info().Has(ExOption::kBanner);
  const bool feed_blank = info().Has(ExOption::kFeedBlankSheets);
  if (!banner) {
    const ERR_CODE code = intent.EmptyPageEndOut(feed_blank);
    if (code != kOk) return Checked(code, kTerminatePage, "CIntentX::EmptyPageEndOut");
  } else if (info().Has(ExOption::kSavePaper)) {
    return kOk;
  }
  return Checked(intent.EmptyPageEndFlush(banner && !feed_blank), kTerminatePage,
                 "CIntentX::EmptyPageEndFlush");
}

ERR_CODE COndel::ReportRasterPositions() {
  CMWCmd& generator = *m_parts->generator;
  if (m_language == CommandLanguage::kQrsl2) {
    CIRAC& weave = m_parts->weave->irac();
    const ERR_CODE code = weave.EndPage(m_document.aborted);
    if (code != kOk) return Checked(code, kTerminatePage, "CMWOutput::EndPage");
    generator.m_FirstRasterAbsVPos = weave.first_raster();
    generator.m_LastRasterAbsVPos = weave.next_raster();
    if (!info().Has(ExOption::kSavePaper)) generator.m_SkipVPos = weave.skip_length();
  } else if (m_language == CommandLanguage::kPage) {
    generator.m_FirstRasterAbsVPos = m_parts->intent->GetVPosFirst();
    generator.m_LastRasterAbsVPos = m_parts->intent->GetVPos();
  }
  return kOk;
}

void COndel::UpdatePrintedLength() {
  const JobParts& parts = *m_parts;
  const auto source_lines = [&](int64_t rasters) {
    return rasters * prt().src_resolution.y / prt().prt_resolution.y;
  };
  const int64_t paper = prt().src_paper_size.y;
  int64_t& length = m_document.printed_length;

  if (info().Has(ExOption::kSavePaper)) {
    if (parts.weave) length = source_lines(parts.weave->irac().next_raster());
    if (parts.encode_buffer) length = parts.encode_buffer->ulGetLastWritePos();
  } else if (!info().Has(ExOption::kBanner)) {
    length += paper;
  } else {
    length = 0;
    if (parts.weave) length = source_lines(parts.intent->GetVPos());
    if (parts.encode_buffer) length = parts.encode_buffer->ulGetBaseVPosition() + paper;
    if (paper > 0) length = RoundUp(length, paper);
  }
}

// After the stream has lost a block the job is still released, but fails.
ERR_CODE COndel::DestroyJob() {
  if (!JobOpen()) return OndelLog(kErrIllegalCall, kDestroyJob, "illegal call");
  if (StreamLost()) RefuseLostStream(kDestroyJob);
  return Catching(kDestroyJob, "failed to COndel::DestroyJob()", kErrTermination, [&] {
    const bool unended = PageUnderway() && !StreamLost();
    const ERR_CODE ended = StreamLost() ? kErrSpool : EndDocument();
    // Any other failure keeps the job, as it keeps a page that could not end.
    if (ended != kOk && !StreamLost()) return ended;
    if (const ERR_CODE code = ReleaseParts()) return code;
    if (ended != kOk) return ended;
    if (m_result != kOk) return m_result;
    if (m_job_failure != kOk) return m_job_failure;
    return unended ? kErrIllegalCall : kOk;
  });
}

ERR_CODE COndel::EndDocument() {
  return Catching(kDestroyJob, "failed to COndel::DestroyJob()", kErrTermination, [&] {
    // A page that its caller never ended is cancelled, so that the printer is not left waiting
    // for the rest of it, and the job that lacks it fails.
    if (PageUnderway()) {
      OndelLog(kErrIllegalCall, kDestroyJob, "illegal call: the page was never ended");
      m_document.aborted = true;
      // A page that cannot end even so fails the job, whose document still ends.
      if (const ERR_CODE code = EndPage(); code != kOk && m_result == kOk) m_result = code;
    }
    if (m_document.sheet_open && PageOpen()) {
      if (const ERR_CODE code = CloseSheet()) return code;
    }
    if (!m_skip_reset && m_parts->generator) SendEndOfDocument();
    return kOk;
  });
}

ERR_CODE COndel::ReleaseParts() {
  JobParts& parts = *m_parts;
  parts.intent.reset();
  if (parts.brs) parts.brs->EndBRS();
  if (parts.weave) {
    const ERR_CODE code = parts.weave->irac().EndJob();
    if (code != kOk) return Checked(code, kDestroyJob, "CMWOutput::EndJob");
  }
  parts.widener.End();
  FreeInstance();
  m_refusal = kOk;
  m_JobStatus = m_PageStatus = ONDEL_STATUS_UNINITIALIZED;
  return kOk;
}

// A mark that fails still lets the sheet and the document end, but not the job succeed. One that
// lost a block ends nothing more.
ERR_CODE COndel::CloseSheet() {
  const ERR_CODE mark = m_document.page_gap && info().bClosingMark ? PrintClosingMark() : kOk;
  if (StreamLost()) return mark;
  if (m_parts->encode_buffer) m_parts->encode_buffer->vBaseVPositionDecriment();
  m_document.sheet_open = false;
  const ERR_CODE code = Checked(EndPage(), "COndel::DestoryJob()", "COndel::TerminatePage");
  if (mark != kOk) m_result = mark;
  return code;
}

int COndel::PrintedMillimetres() const {
  const int dpi = prt().src_resolution.y;
  int64_t length = Saturate<int>(m_document.printed_length * kMillimetresPerInch / dpi);
  if (info().bPageGap && info().Has(ExOption::kBanner)) {
    const int gaps = m_document.page_count - 1;
    length -= info().nPageGap / 10;
    length -= Saturate<int>(info().nNextPageGap * kMillimetresPerInch * gaps / dpi);
  }
  // A sheet that saved all of its paper printed nothing, whatever its gaps would have taken.
  return Saturate<int>(std::max<int64_t>(length, 0));
}

void COndel::SendEndOfDocument() {
  CMWCmd& generator = *m_parts->generator;
  if (!m_parts->job_dots.empty()) {
    // The engine counts in thousands of dots and the printer in tens of thousands.
    std::vector<tagSMLDATA> counts = m_parts->job_dots;
    for (tagSMLDATA& ink : counts) ink = {ink.dwSmall / 10, ink.dwMedium / 10, ink.dwLarge / 10};
    generator.SetDotCount(counts);
  }
  generator.m_printed_length_mm = PrintedMillimetres();
  generator.SendEndDocCmd();
}

ERR_CODE COndel::GetInkAmount(uint32_t* amounts) {
  if (!m_parts || !m_parts->intent || m_parts->page_dots.empty()) return kErrIllegalCall;
  JobParts& parts = *m_parts;
  if (const ERR_CODE code = parts.intent->GetDotCount(parts.page_dots, parts.job_dots)) {
    return Checked(code, "COndel::GetInkAmount()", "CIntentX::GetDotCount");
  }
  for (size_t ink = 0; ink < parts.page_dots.size(); ++ink) {
    amounts[ink] =
        InkAmount(parts.page_dots[ink], info().nInkAmountWeight.at(ink), info().shLineStep);
  }
  return kOk;
}

}  // namespace kvcg
