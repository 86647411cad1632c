#include "printmode/print_mode.h"

#include "platform/debug_log.h"
#include "platform/error_codes.h"
#include "printmode/print_info_log.h"
#include "printmode/table_values.h"
#include "resource/ink_code.h"

namespace kvcg {
namespace {

constexpr char kCaption[] = "CPrtMode::CPrtMode()";
constexpr int kModel279 = 279;

[[noreturn]] void Fail(ERR_CODE code, const char* message, const char* caption = kCaption) {
  _DEBUG_MESSAGE_X(caption, "%s", message);
  throw code;
}

bool IsLegal(Flags<MwType> bits) {
  using enum MwType;
  if (bits.HasAny(kClearByAttribute, kClearFullPage) && !bits.Has(kClearInk)) return false;
  return !bits.Has(kHighlightByAttribute) || bits.Has(kMonochromePhoto);
}

bool IsLegal(Flags<ExOption> bits) {
  using enum ExOption;
  return bits.Has(kDuplex) + bits.Has(kAutoDuplex) + bits.Has(kThirdDuplexKind) <= 1 &&
         !bits.HasAll(kSilentFeed, kFastFeed) && !bits.HasAll(kBanner, kBannerMode2) &&
         bits.Has(kDriverMediaType);
}

int ColorClass(const PRTSTRUCT3& job, const tagPRTINFOSTRUCT& info) {
  enum { kMonochromeClass, kColorClass, kMonochromePhotoClass };
  if (job.prt_format == kPrtFormatMono) return kMonochromeClass;
  return info.Has(MwType::kMonochromePhoto) ? kMonochromePhotoClass : kColorClass;
}

}  // namespace

CPrtMode::CPrtMode(const PRTSTRUCT3& parameters, const CLinkRscDLL& links)
    : m_PRTStruct(parameters), m_links(links) {
  CopyRecords();
  TakeModeBits();
  ReadRequiredTables();
  ReadMechanismTables();
  ApplyTopSkipAndPageGap();
  // Without these three the defaults stand.
  GetLinkResource(LinkTable::kPrinterSettings);
  GetLinkResource(LinkTable::kTargetDevices);
  GetLinkResource(LinkTable::kEncoding);
  LogPrintInfo(kCaption, m_PRTInfo);
}

int CPrtMode::GetNumPlane(int prt_format) {
  constexpr int kInks[] = {1, 4, 3, 6, 7, 0, 7, 7, 6, 8, 8, 6, 7, 6, 8, 8, 10};
  return prt_format >= 0 && prt_format < std::ssize(kInks) ? kInks[prt_format] : 0;
}

void CPrtMode::RefreshInitPage(int color_correction) {
  constexpr char kRefreshCaption[] = "CPrtMode::RefreshInitPage()";
  m_Intent = color_correction;
  _DEBUG_MESSAGE_X(kRefreshCaption, "new m_Intent = %d", m_Intent);
  m_PRTInfo.overrides = {};
  GetLinkResource(LinkTable::kOverrides);
  if (!GetLinkResource(LinkTable::kDutyDefaults)) {
    m_media_options.Set_duty_default(kFullDuty);
    _DEBUG_MESSAGE_X(kRefreshCaption, "fail to set m_shDutyDefault[] from resource.");
  }
}

void CPrtMode::CopyRecords() {
  PRTSTRUCT3& job = m_PRTStruct;
  m_media_options.Init(job.lpMediaOpt);
  if (job.lpCutCmdData != nullptr) m_cut = *job.lpCutCmdData;
  if (job.lpTrimInfo != nullptr) {
    m_trim = job.lpTrimInfo->version != 0 ? *job.lpTrimInfo : TRIMINFO{};
  }
  if (job.lpJobData != nullptr) m_job_data.emplace(*job.lpJobData);

  // The caller's records need not outlive InitJob.
  job.lpMediaOpt = nullptr;
  job.lpCutCmdData = CutCmd();
  job.lpTrimInfo = TrimInfo();
  job.lpJobData = JobData();
}

void CPrtMode::TakeModeBits() {
  const PRTSTRUCT3& job = m_PRTStruct;
  tagPRTINFOSTRUCT& info = m_PRTInfo;
  info.bMwType = Flags<MwType>(job.mw_type);
  info.bExOption = Flags<ExOption>(job.ex_option);
  info.bExOption2 = Flags<ExOption2>(job.ex_option2);
  if (!IsLegal(info.bMwType)) Fail(kErrIllegalParameter, "illegal parameter PRTStruct.mw_type");
  if (!IsLegal(info.bExOption)) Fail(kErrIllegalParameter, "illegal parameter PRTStruct.ex_option");

  info.bFineMode = info.Has(ExOption2::kFineMode);
  info.bPageGap = info.Has(ExOption2::kPageGap) && !info.bFineMode;
  info.model_279 = job.printer_ID == kModel279 && !info.Has(ExOption::kExtendedArea);
  info.base_resolution = job.src_resolution.y % 150 == 0 ? 600 : 360;
  info.SN04_Data.nBin_ID = job.bin_ID;
  info.SN04_Data.color_class = ColorClass(job, info);
}

LinkTable CPrtMode::ModeTable() const {
  if (m_PRTStruct.prt_format == kPrtFormatMono) return LinkTable::kModeMonochrome;
  if (m_PRTInfo.Has(MwType::kMonochromePhoto)) return LinkTable::kModeMonochromePhoto;
  if (m_PRTInfo.Has(ExOption::kCompositeBlack)) return LinkTable::kModeCompositeBlack;
  return LinkTable::kModeColor;
}

void CPrtMode::Require(LinkTable name, const char* failure) {
  if (!GetLinkResource(name)) Fail(kErrLinkResource, failure);
}

void CPrtMode::ReadRequiredTables() {
  Require(LinkTable::kResolutionIndex, "RN_LR_RES_INDEX failed");
  Require(LinkTable::kMedia, "RN_LR_MEDIA failed");
  if (ModeTable() != LinkTable::kModeCompositeBlack) {
    Require(ModeTable(), "RN_LR_MODE_XXXX failed");
  } else if (!GetLinkResource(LinkTable::kModeCompositeBlack)) {
    Require(LinkTable::kModeColor, "RN_LR_MODE_COMPOSITE_BLACK failed");
  }

  tagPRTINFOSTRUCT& info = m_PRTInfo;
  const ModeSettings& mode = info.ModeData;
  info.mode_read = true;
  info.bPrinterMW = info.Has(MwType::kWeave) && mode.wDriverMW == 0;
  const bool mode_names_inks = mode.shHtOutPlaneNum != -1 && mode.shHTInfoOutFormat != -1;
  info.nNumPlane = mode_names_inks ? mode.shHtOutPlaneNum : GetNumPlane(m_PRTStruct.prt_format);
  if (info.nNumPlane == 0) {
    Fail(kErrIllegalParameter, "failed to GetNumPlane()", "COndel::CPrtMode()");
  }
  if (info.nNumPlane < 0 || info.nNumPlane > kMaxOutputInks) {
    Fail(kErrLinkResource, "illegal parameter m_PRTInfo.ModeData.shHtOutPlaneNum");
  }

  Require(LinkTable::kMisc, "RN_LR_MISC failed");
}

void CPrtMode::ReadMechanismTables() {
  using enum Capability;
  const tagPRTINFOSTRUCT& info = m_PRTInfo;
  const MechanismData& data = info.SN04_Data;

  if (!info.HasAny(kMediaIds, kMechanismData, kPaperId)) return;
  Require(LinkTable::kSn04PaperId, "RN_LR_SN04_PAPERID failed");

  if (!info.HasAny(kMediaIds, kMechanismData)) return;
  if (data.nMediaType == -1 || data.nPaperID == -1) {
    Fail(kErrLinkResource,
         "illegal parameter m_PRTInfo.SN04_Data.nMediaType or m_PRTInfo.SN04_Data.nPaperID");
  }

  if (!info.Has(kMechanismData)) return;
  if (data.version == -1 || data.wSize == kUnset) {
    Fail(kErrLinkResource,
         "illegal parameter m_PRTInfo.SN04_Data.version or m_PRTInfo.SN04_Data.wSize");
  }
  if (data.nPaperThick == -1) Require(LinkTable::kSn04PaperThick, "RN_LR_SN04_PAPERTHICK failed");
  Require(LinkTable::kSn04Yn, "RN_LR_SN04_YN failed");
  Require(LinkTable::kSn04SpeedMode, "RN_LR_SN04_SPEEDMODE failed");
  Require(LinkTable::kSn04Root, "RN_LR_SN04_ROOT failed");
  if (info.Has(kFeedAdjust06)) {
    Require(LinkTable::kAf06Root, "RN_LR_AF06_ROOT failed");
  } else if (info.Has(kFeedAdjust07)) {
    Require(LinkTable::kAf07Root, "RN_LR_AF07_ROOT failed");
  }
}

void CPrtMode::ApplyTopSkipAndPageGap() {
  tagPRTINFOSTRUCT& info = m_PRTInfo;
  const bool supported = info.Has(Capability::kTopSkipAndPageGap);
  info.bFineMode &= supported;
  info.bPageGap &= supported;
  info.bTopSkip =
      supported && !info.bPageGap &&
      !info.HasAny(MwType::kMonochromePhoto, ExOption2::kNoTopSkip, Capability::kNoTopSkip);

  // Pages that are not cut apart share one sheet, with a gap between them.
  const bool gaps_on_sheet = info.bPageGap && !info.Has(ExOption::kAutoCut);
  if (gaps_on_sheet) {
    info.bExOption.Set(ExOption::kBanner);
  } else {
    info.nNextPageGap = 0;
  }
  if (!info.bPageGap) return;
  info.nExtraLength = TenthsOfMmToLines(info.nPageGap, m_PRTStruct.src_resolution.y);
  // The sheet then ends at its last ink, so a mark has to hold it open to its full length.
  if (info.Has(ExOption::kBanner) && !info.Has(ExOption::kSavePaper)) {
    info.bExOption.Set(ExOption::kSavePaper);
    info.bClosingMark = true;
  }
}

bool CPrtMode::GetLinkResource(LinkTable name) {
  const auto id = static_cast<uint16_t>(name);
  const auto failed = [id](const char* step) {
    _DEBUG_MESSAGE_X("CPrtMode::GetLinkResource()", "failed to %s()\nrscName = %d", step, id);
    return false;
  };
  CLRKeySet keys;
  if (!SetLRKeySetValue(keys, name)) return failed("SetLRKeySetValue");
  std::optional<RscLinkResult> result = m_links.GetRscLinkTable(id, keys);
  if (!result) return failed("GetRscLinkTable");
  return SetRscValue(*result, name) || failed("SetRscValue");
}

bool CPrtMode::SetRscValue(RscLinkResult& result, LinkTable name) {
  using enum LinkTable;
  tagPRTINFOSTRUCT& info = m_PRTInfo;
  switch (name) {
    case kModeColor:
    case kModeMonochrome:
    case kModeMonochromePhoto:
    case kModeCompositeBlack:
      return ApplyModeTable(result, m_PRTStruct, info, m_media_options);
      // clang-format off
    case kMedia:           return ApplyMediaTable(result, info);
    case kResolutionIndex: return ApplyResolutionTable(result, info);
    case kMisc:            return ApplyMiscTable(result, m_PRTStruct, info);
    case kSn04PaperId:     return ApplyPaperIdTable(result, info);
    case kSn04Yn:          return ApplyYnTable(result, info.SN04_Data);
    case kSn04SpeedMode:   return ApplySpeedModeTable(result, info.SN04_Data);
    case kSn04PaperThick:  return ApplyPaperThickTable(result, info.SN04_Data);
    case kSn04Root:        return !info.Has(Capability::kMechanismData) ||
                                  ApplyMechanismTable(result, info.SN04_Data);
    case kAf06Root:        ApplyFeedTable(result, info.AF06_Data); return true;
    case kAf07Root:        ApplyFeedTable(result, info.AF07_Data); return true;
    case kPrinterSettings: ApplyPrinterSettingsTable(result, info); return true;
    case kTargetDevices:   ApplyTargetDeviceTable(result, info); return true;
    case kEncoding:        ApplyEncodingTable(result, info); return true;
    case kOverrides:       ApplyOverrideTable(result, info.overrides); return true;
    case kDutyDefaults:    ApplyDutyTable(result, info.nNumPlane, m_media_options); return true;
      // clang-format on
  }
  return false;
}

}  // namespace kvcg
