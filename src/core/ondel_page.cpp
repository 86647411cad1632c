// A page's start, and with the first page the start of the document.
#include "band/intent_pr.h"
#include "band/intent_qrsl2.h"
#include "band/intent_qrsl3.h"
#include "commands/generator_qrsl3.h"
#include "commands/generator_qrslr.h"
#include "core/ondel.h"
#include "core/page_geometry.h"
#include "core/setup_records.h"
#include "imaging/pixel_format.h"
#include "platform/debug_log.h"
#include "platform/memory.h"
#include "resource/ink_code.h"
#include "resource/page_codes.h"
#include "resource/resource_cache.h"

namespace kvcg {
namespace {

constexpr const char* kInitPage = "COndel::InitPage()";
constexpr const char* kSetBrs = "COndel::SetBRS()";
constexpr const char* kStartDoc = "COndel::SendStartDocCmd()";

void ApplyOverrides(const tagPRTINFOSTRUCT& info, HTSTRUCT3& page) {
  const auto replace = [](int32_t& value, int replacement) {
    if (replacement != -1) value = replacement;
  };
  replace(page.halftone_type, info.ModeData.shHalftone);
  if (info.ModeData.shIntent != -1) {
    page.color_correction = info.ModeData.shIntent;
  } else {
    replace(page.color_correction, info.overrides.color_correction);
    replace(page.halftone_type, info.overrides.halftone_type);
  }
}

// One flag per print head. Two working heads are assumed when the weave engine cannot tell.
std::vector<int> HeadsInUse(CIRAC& weave) {
  const IRACS_USE_HEAD* use = nullptr;
  if (weave.GetUseHead(use) != kOk || use == nullptr) return {1, 1};
  std::vector<int> heads(std::min<size_t>(use->count, kMaxHeads), 1);
  if (use->used != nullptr) std::copy_n(use->used, heads.size(), heads.begin());
  return heads;
}

}  // namespace

ERR_CODE COndel::InitPage(HTSTRUCT3& page) {
  if (StreamLost()) return RefuseLostStream(kInitPage);
  if (!JobOpen()) {
    return OndelLog(kErrIllegalCall, "COndel::InitPage", "failed to COndel::InitPage()");
  }
  // On an open sheet, too, a page follows only a page that has ended.
  if (PageUnderway()) return OndelLog(kErrIllegalCall, kInitPage, "illegal call");
  return Printing([&] { return StartPageOrSheet(page); });
}

ERR_CODE COndel::StartPageOrSheet(HTSTRUCT3& page) {
  return Catching(kInitPage, "failed to create IntentX", kErrInternal, [&] {
    m_parts->m_lpCPrtMode->RefreshInitPage(page.color_correction);
    ApplyOverrides(info(), page);
    OndelLog(m_result, kInitPage, "halftone_type = %d, color_correction = %d", page.halftone_type,
             page.color_correction);
    if (const ERR_CODE code = RefuseRotation(page)) return m_refusal = code;
    if (!m_document.started) {
      if (const ERR_CODE code = StartDocument(page)) return m_result = code;
    } else if (m_document.page_count == 0) {
      // The document began with a page that was refused: calibration follows the one that prints.
      RestartCalibration(page);
    }

    ++m_document.page_count;
    m_document.aborted = false;
    if (PageOpen()) {
      // A page that starts holds no refusal of one before it against later stray bands.
      m_refusal = kOk;
      ExtendSheet();
      return kOk;
    }
    bool began = false;
    const ERR_CODE code = StartPage(page, began);
    // A page that did not begin takes no page number, and so neither a place on the sheet nor in
    // the record.
    if (!began) --m_document.page_count;
    m_refusal = m_page_refused ? code : kOk;
    return code;
  });
}

ERR_CODE COndel::StartDocument(const HTSTRUCT3& page) {
  if (m_language != CommandLanguage::kRaster) SetCDG(page.halftone_type, page.color_correction);
  if (m_language == CommandLanguage::kQrsl2) {
    if (const ERR_CODE code = SetBRS()) return code;
    if (const ERR_CODE code = CreateMWCmd()) return code;
  }
  if (const ERR_CODE code = SendStartDocCmd()) return code;
  StreamIsWhole();
  m_document.started = true;
  m_document.sheet_open = info().Has(ExOption::kBanner);
  return kOk;
}

void COndel::RestartCalibration(const HTSTRUCT3& page) {
  if (m_language == CommandLanguage::kRaster) return;
  SetCDG(page.halftone_type, page.color_correction);
  if (m_language == CommandLanguage::kQrsl2) {
    m_parts->brs.reset();
    SetBRS();
  }
}

void COndel::SetCDG(int halftone_type, int color_correction) {
  m_parts->cdg->SetPrintModeInfo(
      m_language == CommandLanguage::kQrsl3 ? CDG_MODE_QRSL3 : CDG_MODE_QRSL2,
      CalibrationMode(mode(), halftone_type, color_correction));
}

// Without usable measurements, or in a mode that has no use for them, the job prints uncorrected.
ERR_CODE COndel::SetBRS() {
  JobParts& parts = *m_parts;
  if (parts.brs || parts.raster_calibration.empty()) return m_result;
  return Catching(kSetBrs, "failed to COndel::SetBRS()", kErrInternal, [&] {
    const MemoryWatch memory;
    const DamageWatch damage;
    Checked(parts.cdg->GenerateRasterCalib(parts.raster_calibration), kSetBrs,
            "GenerateRasterCalib");
    memory.Check();
    damage.Check();
    tagBRSINITSTRUCT setup = BandingSetup(parts);
    setup.table = parts.cdg->raster_calib_table();
    if (setup.table.empty()) return m_result;

    parts.brs = std::make_unique<CBRS>(setup);
    const ERR_CODE code = parts.brs->StartBRS();
    if (code == kErrNoSupportBRSMode) {
      OndelLog(code, kSetBrs, "NoSupport BRS mode");
      parts.brs.reset();
    } else if (code != kOk) {
      return Checked(code, kSetBrs, "CBRS::StartBRS");
    }
    return m_result;
  });
}

ERR_CODE COndel::SendStartDocCmd() {
  return Catching(kStartDoc, "failed to COndel::SendStartDocCmd()", kErrInternal, [&] {
    if (m_language != CommandLanguage::kRaster) m_parts->generator->SetRscDLL(m_parts->links.get());
    m_parts->generator->SendStartDocCmd(m_skip_reset);
    return m_result;
  });
}

void COndel::ExtendSheet() {
  m_document.page_ended = false;
  const int length = PrintArea(mode()).y + info().nNextPageGap;
  m_parts->intent->ResetPageLength(length);
  m_parts->intent->ResetPageGap(PageGap());
  if (m_parts->encode_buffer) m_parts->encode_buffer->ResetPageHeight(length);
}

void COndel::SendPageCommands(const HTSTRUCT3& page) {
  CMWCmd& generator = *m_parts->generator;
  if (m_language == CommandLanguage::kPage) {
    generator.SetColorOption(page.brightness, page.contrast, page.saturation, page.r_strength,
                             page.g_strength, page.b_strength, page.gamma);
  } else if (m_language == CommandLanguage::kRaster) {
    static_cast<CMWCmd_QRSLR&>(generator).SetPageQualityParams(
        prt().prt_format, info().Has(ExOption::kCompositeBlack), false, &page);
  }
  generator.SendStartPageCmd(page.page_option & HTSTRUCT3_REMAINING_PAGES
                                 ? page.remaining_pages
                                 : static_cast<int>(page.page_option & HTSTRUCT3_NEXTPAGE));
}

// The reset that dropped an aborted page of language 3 also dropped the language and its tables.
ERR_CODE COndel::ReenterLanguage() {
  if (!std::exchange(m_document.left_language, false)) return kOk;
  static_cast<CMWCmd_QRSL3&>(*m_parts->generator).ReenterLanguage3();
  return static_cast<CIntentX_QRSL3&>(*m_parts->intent).SendTablesAgain();
}

// A page is better printed uncalibrated than not at all, so failures here are only logged. A lack
// of memory is no fault of the data, and does fail the page.
void COndel::AddCalibration(tagHTINITSTRUCT& setup) {
  const auto note = [&](ERR_CODE code, const char* step) {
    if (code != kOk) OndelLog(code, kInitPage, "%s", step);
  };
  const MemoryWatch memory;
  const DamageWatch damage;
  JobParts& parts = *m_parts;
  CCDG& cdg = *parts.cdg;
  setup.cid_data = parts.calibration_files.OpenCidFile();
  cdg.SetHalftoneInfo(setup.lpHTStruct->halftone_type, setup.lpHTStruct->color_correction);

  if (m_language == CommandLanguage::kQrsl3) {
    if (info().Has(Capability::kTopSkipAndPageGap)) {
      note(cdg.GenerateRasterCalibSlut(), "[QRSL3] GenerateRasterCalibSLUT()");
    }
    note(cdg.GenerateIMSCalibSlut(), "[QRSL3] GenerateIMSCalibSLUT()");
    setup.raster_section = cdg.raster_calib_section();
    setup.ims_section = cdg.ims_calib_section();
  } else if (m_language == CommandLanguage::kQrsl2 && !parts.ims_calibration.empty()) {
    note(cdg.GenerateIMSCalib(parts.ims_calibration, HeadsInUse(parts.weave->irac())),
         "[QRSL2] GenerateIMSCalib()");
    setup.ims_table = cdg.ims_calib_table();
  }
  memory.Check();
  damage.Check();
}

std::unique_ptr<CIntentX> COndel::CreateIntent(const tagHTINITSTRUCT& setup) {
  switch (m_language) {
    case CommandLanguage::kQrsl3:
      return std::make_unique<CIntentX_QRSL3>(
          setup, setup.lpHTStruct->doRotation != 0,
          mode().m_media_options.Get_num_overprint().value_or(0));
    case CommandLanguage::kRaster:
      return std::make_unique<CIntentX_PR>(tagQRSLR_DATA{
          .generator = static_cast<CMWCmd_QRSLR*>(m_parts->generator.get()),
          .paper_size = prt().src_paper_size,
          .print_area = prt().src_print_area_ex,
          .pixel_format = setup.nPrtFormat,
          .wide_samples = m_source.b16BitColorMode,
          .planar = m_source.bPlanarFormat,
          .first_gap = PageGap(),
      });
    default:
      return std::make_unique<CIntentX_QRSL2>(setup);
  }
}

// A page that cannot print is refused before any of it goes out: its set-up, and the band
// processor that the first page creates, come before the page's commands. Those are whole, so a
// failure after them leaves a stream that the document's end completes.
ERR_CODE COndel::StartPage(const HTSTRUCT3& page, bool& began) {
  JobParts& parts = *m_parts;
  tagHTINITSTRUCT setup = HalftoneSetup(parts, m_source, page);
  setup.page_gap = PageGap();
  if (const ERR_CODE code = PreparePage(page, setup)) return code;
  began = true;

  if (const ERR_CODE code = ReenterLanguage()) return code;
  SendPageCommands(page);
  StreamIsWhole();
  std::ranges::fill(parts.page_dots, tagSMLDATA{});
  m_document.full_page = parts.intent->InksBlankPaper(setup);
  _TEST_MESSAGE_X("%s\t%d\t%d\t%d\t%02XH\t%02XH\t%d\t",
                  m_language == CommandLanguage::kQrsl3 ? "QRSL3" : "QRSL2", prt().media_type,
                  prt().src_resolution.x, prt().src_resolution.y, info().PackedUnit(),
                  info().ModeData.wDotSize, info().overrides.image_type);

  if (parts.weave) {
    const ERR_CODE code = parts.weave->irac().StartPage(*parts.intent);
    if (code != kOk) return Checked(code, kInitPage, "CMWOutput::StartPage");
  }
  if (parts.brs) {
    const ERR_CODE code = parts.brs->StartPageBRS();
    if (code != kOk) return Checked(code, kInitPage, "CBRS::StartpageBRS");
  }
  if (const ERR_CODE code = parts.intent->StartPage()) {
    return Checked(code, kInitPage, "CIntentX::StartPage");
  }
  m_PageStatus = ONDEL_STATUS_INITIALIZED;
  return m_result;
}

// What refuses the page comes before anything of it goes out. The job's records refuse every
// page, and so fail the job; the page's own refuse only the page, which may be started again.
ERR_CODE COndel::PreparePage(const HTSTRUCT3& page, tagHTINITSTRUCT& setup) {
  m_page_refused = true;
  if (setup.composite_black &&
      (page.color_correction == kCorrectionAuto || page.color_correction == kCorrectionAuto2)) {
    return OndelLog(kErrFailed, kInitPage, "illegal parameter CompositeBK");
  }
  m_page_refused = false;
  if (const ERR_CODE code = RequireUnit(kInitPage)) return code;
  if (const ERR_CODE code = RequireSourceFormat()) return code;
  m_page_refused = true;
  const ERR_CODE code = Catching(kInitPage, "failed to create IntentX", kErrInternal, [&] {
    JobParts& parts = *m_parts;
    AddCalibration(setup);
    if (parts.intent && !parts.intent->ResetPage(setup)) parts.intent.reset();
    if (!parts.intent) parts.intent = CreateIntent(setup);
    parts.turned = setup.lpHTStruct->doRotation != 0;
    return kOk;
  });
  // Of what making the band processor refuses, only the halftone is the page's own.
  m_page_refused = code == kErrPageSetup;
  return code;
}

// Only language 3 turns a page, and the pages of one sheet all lie one way: a rotation that the
// page cannot have is refused before anything of it goes out, rather than printing the page cut.
ERR_CODE COndel::RefuseRotation(const HTSTRUCT3& page) {
  const bool rotate = page.doRotation != 0;
  const bool language3 = m_language == CommandLanguage::kQrsl3;
  if (language3 ? !PageOpen() || rotate == m_parts->turned : !rotate) return kOk;
  m_page_refused = true;
  return OndelLog(kErrIllegalParameter, kInitPage, "illegal parameter doRotation = %d",
                  page.doRotation);
}

// A code that names no pixel format would be read as whatever the print mode wants. A negative
// one names none either, but hands the caller's check function to the log, and prints as before.
ERR_CODE COndel::RequireSourceFormat() {
  if (m_source.format < 0 || FindPixelLayout(m_source.format)) return kOk;
  return OndelLog(kErrIllegalParameter, kInitPage, "illegal parameter src_format = %d",
                  m_source.format);
}

}  // namespace kvcg
