#include "commands/generator_qrslr.h"

#include <algorithm>
#include <new>

#include "commands/run_length.h"
#include "platform/arithmetic.h"
#include "platform/debug_log.h"
#include "platform/error_codes.h"

namespace kvcg {
namespace {

constexpr uint32_t kMaxWord = 0xFFFF;
constexpr size_t kRgbSize = 3;

// In percent more or less ink than usual.
uint8_t DutyAdjustment(const CMediaOpt& media) {
  const int64_t duty = media.Get_duty(1).value_or(0);
  return duty == 0 ? 0 : (duty + 1) * 100 / kFullDuty - 100;
}

std::unique_ptr<CBMPFormat> NewConverter(BMPFORMAT::TYPE kind, bool clear_x) {
  switch (kind) {
    case BMPFORMAT::kGray:
      return std::make_unique<CRGBXto8BITGRAY>();
    case BMPFORMAT::kXrgb:
      return std::make_unique<CRGBXtoXRGB>();
    case BMPFORMAT::kRgb:
    case BMPFORMAT::kNeutralRgb:
      return std::make_unique<CRGBXtoRGB>();
    case BMPFORMAT::kRgbxBlock:
      return std::make_unique<CRGBXtoRGBXforRHV2>(clear_x);
    case BMPFORMAT::kGrayRgbxBlock:
      return std::make_unique<CRGBXtoGrayRGBXforRHV2>(clear_x);
    case BMPFORMAT::kKxBlock:
      return std::make_unique<CRGBXtoKXforRHV2>(clear_x);
    default:
      return std::make_unique<CBMPFormat>(kRgbSize);
  }
}

}  // namespace

CMWCmd_QRSLR::CMWCmd_QRSLR(const tagPRTSTRUCT3_12& parameters, const tagPRTINFOSTRUCT& mode,
                           COndelSpooler& spooler, const CMediaOpt& media)
    : CMWCmd(parameters, mode, spooler, media, nullptr, nullptr, parameters.lpJobData),
      m_duty_adjustment(DutyAdjustment(media)) {
  try {
    // A start only: the buffer grows with the lines that really come.
    m_coded_line.resize(
        RunLengthRoom(Saturate<uint16_t>(parameters.src_print_area_ex.x), kRgbSize));
  } catch (const std::bad_alloc&) {
    _DEBUG_MESSAGE_X("CMWCmd_QRSLR::CMWCmd_QRSLR()", "failed to allocate memory");
    throw kErrOutOfMemory;
  }
}

CMWCmd_QRSLR::LineLayout CMWCmd_QRSLR::ChooseLayout(bool color, bool keep_x) const {
  using namespace BMPFORMAT;
  if (color) {
    if (m_data_layout != DataLayout::kClip) return {true, 4, kRgbxBlock, 3};
    return keep_x ? LineLayout{true, 4, kXrgb, 5} : LineLayout{true, 3, kRgb, 0};
  }
  if (!Has(MwType::kRasterFy13)) return {false, 3, kNeutralRgb, 0};
  if (m_data_layout == DataLayout::kWholeRows) return {false, 2, kKxBlock, 4};
  if (m_data_layout == DataLayout::kWholeBand) return {false, 4, kGrayRgbxBlock, 3};
  return keep_x ? LineLayout{false, 2, kGrayWithX, 6} : LineLayout{false, 1, kGray, 2};
}

void CMWCmd_QRSLR::SetQualityParams(int print_format, bool composite_black, bool keep_x,
                                    const tagHTSTRUCT3_5* page) {
  m_layout = ChooseLayout(print_format != kPrtFormatMono && !composite_black, keep_x);
  if (page == nullptr) return;
  m_gamma = page->gamma;
  m_color_correction = page->color_correction;
  m_adjustments = {page->brightness, page->contrast,   page->saturation,
                   page->r_strength, page->g_strength, page->b_strength};
}

void CMWCmd_QRSLR::SetPageQualityParams(int print_format, bool composite_black, bool keep_x,
                                        const tagHTSTRUCT3_5* page) {
  const BMPFORMAT::TYPE before = m_layout.converter;
  SetQualityParams(print_format, composite_black, keep_x, page);
  if (!m_converter || m_layout.converter != before) CreateCBMPFormat(m_layout.converter, keep_x);
}

// Without a converter the pages would come out blank, so the failure is passed on.
void CMWCmd_QRSLR::CreateCBMPFormat(BMPFORMAT::TYPE kind, bool keep_x) {
  m_converter.reset();
  try {
    m_converter = NewConverter(kind, !keep_x);
  } catch (const std::bad_alloc&) {
    _DEBUG_MESSAGE_X("CMWCmd_QRSLR::CreateCBMPFormat()", "failed to allocate memory");
    throw kErrOutOfMemory;
  }
}

void CMWCmd_QRSLR::SendStartDocCmd(int skip_reset) {
  // Without a reset the document goes on in the language that the last one left on.
  m_started = true;
  if (skip_reset) return;
  const tagPRTSTRUCT3_12& job = m_parameters;
  const bool fy13 = Has(MwType::kRasterFy13);

  m_spooler.SendEscape(Escape::kStartDocBegin);
  SendResets(Has(PostSysEx::kLeavePacketMode));
  if (fy13) {
    SendStartDoc_RemoteCmd_FY13();
    SendDataProcSetting();
  } else {
    SendStartDoc_RemoteCmd_FY12();
  }
  SendCom(m_encoder.StartQRSLRMode());

  const int fy13_format = Has(MwType::kRasterMonochrome) ? kPrtFormatMono : kPrtFormatOfMode;
  SetQualityParams(fy13 ? fy13_format : job.prt_format, Has(ExOption::kCompositeBlack), false,
                   nullptr);
  SendCom(m_encoder.PR_SetPrintQuality(m_mode.SN04_Data.nMediaType, job.quality_type,
                                       m_layout.color, m_layout.code));
  if (Has(MwType::kMonochromePhoto)) SendMonochromePhoto();
  if (fy13) SendMechanism();
  SendCom(m_encoder.PR_SetPrintJob(job.src_paper_size, job.src_margin, job.src_print_area_ex,
                                   job.src_resolution.x, Has(MwType::kHighSpeed)));
  m_spooler.SendEscape(Escape::kStartDocEnd);
  CreateCBMPFormat(m_layout.converter, false);
}

uint8_t CMWCmd_QRSLR::DuplexMode() const {
  return Has(ExOption::kDuplex) ? 1 : Has(ExOption::kAutoDuplex) ? 2 : 0;
}

void CMWCmd_QRSLR::SendStartDoc_RemoteCmd_FY12() {
  SendCom(m_encoder.StartRemote());
  SendTimeStamp();
  SendJS_JU_JH_HD_StartCmd(m_job == nullptr);
  SendCom(m_encoder.SetDuplex(DuplexMode()));
  if (HasPaperPath()) SendPaperPath();
  SendCom(m_encoder.EndRemote());
}

void CMWCmd_QRSLR::SendStartDoc_RemoteCmd_FY13() {
  SendCom(m_encoder.StartRemote());
  if (Has(PreSysEx::kTimeStamp)) SendTimeStamp();
  SendJS_JU_JH_HD_StartCmd(m_job == nullptr);
  if (Has(PostSysEx::kDuplex) && (DuplexMode() != 0 || HasMediaSequence())) {
    SendCom(m_encoder.SetDuplex(DuplexMode()));
  }
  if (Has(PreSysEx::kMechanismSettings) && HasMediaSequence()) {
    SendMechanismData();
    SendFeedSettings(true);
  }
  SendUserSettings();
  if (Has(PostSysEx::kDryTime)) SendDryTimes(DryTimeRule::kAlways);
  if (TakesPaperPath()) SendPaperPath();
  SendCallersCommands();
  SendCom(m_encoder.EndRemote());
}

void CMWCmd_QRSLR::SendMonochromePhoto() {
  std::array<int32_t, 9> values{};
  if (m_monochrome_photo) {
    std::ranges::copy(*m_monochrome_photo, values.begin());
    values.back() = Has(MwType::kHighlightByAttribute) ? 1 : 2;
  }
  SendCom(m_encoder.PR_SetMGZTAdjust(values));
}

void CMWCmd_QRSLR::SendMechanism() {
  SendCom(
      m_encoder.PR_SetMechSetting(m_mode.SN04_Data.nPaperID, Has(ExOption::kBorderlessAllSides),
                                  !Has(ExOption::kFeedBlankSheets),
                                  m_media.Get_auto_dp_doc_type().value_or(kDefaultAutoDpDocType),
                                  false, Has(MwType::kNk), Has(MwType::kCrdi)));
  if (Has(Capability::kCustomizeSetting)) {
    SendCom(m_encoder.PR_SetCustomizeSetting(m_mode.ht_media_type, m_mode.ModeData.wIRACUnit,
                                             GetMerginInfo()));
  }
  SendCom(m_encoder.PR_SetNonCheckPrintMode(true, Has(ExOption2::kNonCheckPrint)));
}

void CMWCmd_QRSLR::SendStartPageCmd(int page_number) {
  m_announced_page = page_number;
  SendCom(m_encoder.PR_StartPage());
  if (!Has(MwType::kRasterFy13)) return;
  SendCom(m_encoder.PR_SetPageQuality(m_layout.color, m_color_correction, m_gamma,
                                      m_duty_adjustment, m_adjustments, m_layout.code));
}

bool CMWCmd_QRSLR::SendSetPageNumSettingCmd() {
  if (m_announced_page < 0) return false;
  m_spooler.SendEscape(Escape::kNextPageBegin);
  SendCom(m_encoder.PR_SetPageNum(Saturate<uint8_t>(m_announced_page)));
  m_spooler.SendEscape(Escape::kNextPageEnd);
  return true;
}

tagRECT CMWCmd_QRSLR::ConvertLocalClipRect(const tagRECT* band, const tagRECT* page) const {
  if (band == nullptr || page == nullptr || !m_monochrome_photo) return {};
  const auto on_page = [&](int64_t row) {
    return Saturate<LONG>(std::max<int64_t>(std::min<int64_t>(row, page->bottom) - page->top, 0));
  };
  return {band->left, on_page(band->top), band->right, on_page(band->bottom)};
}

size_t CMWCmd_QRSLR::MakeCommand_RGBData(uint32_t width, uint32_t x, uint32_t y, uint8_t* line,
                                         bool long_range) {
  if (!m_converter) return 0;
  if (width > 0) m_converter->Convert(line, width);
  const Bytes pixels(line, size_t{width} * m_layout.size);

  m_coded_line.resize(std::max(m_coded_line.size(), RunLengthRoom(width, m_layout.size)));
  const RunLengthResult runs = RunLengthEncode(pixels, m_coded_line, m_layout.size);
  const Bytes data = runs.coded ? Bytes(m_coded_line).first(runs.size) : pixels;
  if (data.size() > kMaxWord) {
    _DEBUG_MESSAGE_X("CMWCmd_QRSLR::MakeCommand_RGBData()", "illegal parameter width = %u", width);
    throw kErrIllegalParameter;
  }

  const auto header_at = [&](auto left, auto top) {
    return m_encoder.PR_SetRGBDataHeaderRLE(left, top, runs.coded, data.size());
  };
  const Bytes header = long_range || std::max(x, y) > kMaxWord
                           ? header_at(x, y)
                           : header_at(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
  SendCom(header);
  SendCom(data);
  return header.size() + data.size();
}

void CMWCmd_QRSLR::SendEndPageCmd() {
  m_spooler.SendEscape(Escape::kEndPageBegin);
  SendCom(m_encoder.PR_EndPage(0));
  m_spooler.SendEscape(Escape::kEndPageEnd);
}

void CMWCmd_QRSLR::SendEndDocCmd() {
  m_spooler.SendEscape(Escape::kEndDocBegin);
  // A document that never started, as when its first page was refused, has no raster job to end;
  // the printer would read that command as something else.
  if (m_started) SendCom(m_encoder.PR_EndJob());
  SendCom(m_encoder.EndQRSLRMode());
  SendCom(m_encoder.StartRemote());

  const bool duplex = Has(PostSysEx::kDuplex) && DuplexMode() != 0;
  const bool duplex_ends = duplex && m_mode.HasAny(ExOption::kLastJob, ExOption::kAutoDuplex);
  if (duplex_ends) SendCom(m_encoder.SetDuplex(0));
  if (duplex_ends || !duplex) SendLoadDefault();
  if (Has(PostSysEx::kJobEnd) &&
      !m_mode.HasAny(ExOption::kNoJobFrame, Capability::kJobRecordsAndDotCounts)) {
    SendCom(m_encoder.JobEnd());
  }
  CloseEpilogue(false);
}

}  // namespace kvcg
