// The keys with which the print mode looks up each link table.
#include <initializer_list>
#include <utility>

#include "printmode/print_mode.h"

namespace kvcg {
namespace {

constexpr int kLargestPaperId = 9999;
constexpr int kCustomPaperId = 256;

void SetAll(CLRKeySet& keys, std::initializer_list<std::pair<LinkKey, int>> values) {
  for (const auto& [key, value] : values) keys.Set(key, value);
}

int PrintAreaKind(const tagPRTINFOSTRUCT& info) {
  if (!info.Has(ExOption::kExtendedArea)) return 0;
  return info.Has(ExOption::kBorderlessAllSides) ? 2 : 1;
}

int DuplexKind(const tagPRTINFOSTRUCT& info) {
  if (info.Has(ExOption::kDuplex)) return 1;
  if (info.Has(ExOption::kAutoDuplex)) return 2;
  return info.Has(ExOption::kThirdDuplexKind) ? 3 : 0;
}

void SetInkSetKeys(CLRKeySet& keys, const JOBDATA* job_data) {
  keys.InitInkSetData();
  if (job_data == nullptr || job_data->lpInkSetData == nullptr) return;
  if (job_data->NumInkSetData > kInkSetKeys) return;
  for (int i = 0; i < job_data->NumInkSetData; ++i) {
    keys.SetInkSetByte(i, job_data->lpInkSetData[i]);
  }
}

void SetMiscKeys(CLRKeySet& keys, const PRTSTRUCT3& job, const tagPRTINFOSTRUCT& info) {
  using enum LinkKey;
  const ModeSettings& mode = info.ModeData;
  SetAll(keys, {{kDotSize, mode.wDotSize},
                {kPixelShift, mode.bPixelShift && job.lpSBString != nullptr},
                {kExpmcIndex, mode.shEXPMCIndex},
                {kResIndex, info.nResIndex},
                {kBinType, info.nBinType},
                {kBorderIndex, mode.shHTInfoBorderIndex},
                {kIracUnit, mode.wIRACUnit},
                {kIracUnit1, mode.wIRACUnit1},
                {kIracUnit2, mode.wIRACUnit2},
                {kIracUnit3, mode.wIRACUnit3},
                {kInkWord, info.ink_word}});
}

void SetMechanismKeys(CLRKeySet& keys, const tagPRTINFOSTRUCT& info) {
  using enum LinkKey;
  const MechanismData& data = info.SN04_Data;
  SetAll(keys, {{kResIndex, info.nResIndex},
                {kBinType, info.nBinType},
                {kAfValueIndex, info.ModeData.shAFValueIndex},
                {kColorClass, data.color_class},
                {kSn04MediaType, data.nMediaType},
                {kSn04PaperId, data.nPaperID},
                {kSn04YnIndex, data.nYNIndex},
                {kSn04SpeedMode, data.nSpeedMode},
                {kSn04PaperThick, data.nPaperThick},
                {kBinId, data.nBin_ID},
                {kSn04FeedMode, data.nFeedMode}});
}

}  // namespace

void CPrtMode::SetGeneralKeys(CLRKeySet& keys) const {
  using enum LinkKey;
  const PRTSTRUCT3& job = m_PRTStruct;
  const tagPRTINFOSTRUCT& info = m_PRTInfo;
  SetAll(keys, {{kMediaType, job.media_type},
                {kPaperId, job.paper_ID > kLargestPaperId ? kCustomPaperId : job.paper_ID},
                {kPrtResolutionX, job.prt_resolution.x},
                {kPrtResolutionY, job.prt_resolution.y},
                {kSrcResolutionX, job.src_resolution.x},
                {kSrcResolutionY, job.src_resolution.y},
                {kBinId, job.bin_ID},
                {kBitsPerColor, job.bit_p_color},
                {kPrtFormat, job.prt_format},
                {kLutFormat, job.lut_format},
                {kTrimLeftMargin, job.trim_left_margin},
                {kWeave, info.Has(MwType::kWeave)},
                {kMwSp, info.Has(MwType::kSp)},
                {kHighSpeed, info.Has(MwType::kHighSpeed)},
                {kMwNk, info.Has(MwType::kNk)},
                {kBandingCorrection, info.Has(MwType::kBandingCorrection)},
                {kMwSp2, info.Has(MwType::kSp2)},
                {kLanguage3, info.Has(MwType::kLanguage3)},
                {kBlackPrintMode, info.Has(MwType::kBlackPrintMode)},
                {kMwBsm, info.Has(MwType::kBsm)},
                {kPageLanguage, info.Has(MwType::kPageLanguage)},
                {kBorderless, info.IsBorderless()},
                {kPrintAreaKind, PrintAreaKind(info)},
                {kDuplexKind, DuplexKind(info)},
                {kSilentFeed, info.Has(ExOption::kSilentFeed)},
                {kFastFeed, info.Has(ExOption::kFastFeed)},
                {kCompositeBlack, info.Has(ExOption::kCompositeBlack)},
                {kBorm, info.Has(ExOption2::kBorm)},
                {kFmat, info.Has(ExOption2::kFmat)},
                {kFineMode, info.bFineMode},
                {kConstant, info.constant_key},
                {kModeTable, static_cast<int>(ModeTable())},
                {kDutyModeTable, static_cast<int>(ModeTable())},
                {kCuttingAdjustment, m_media_options.Get_cutting_adjustment().value_or(-1)},
                {kPlatenGapMode, m_media_options.Get_platen_gap_mode().value_or(0)},
                {kFeedRollerType, m_media_options.Get_feed_roller_type().value_or(0)},
                {kPageMargin, m_media_options.Get_page_margin().value_or(0)}});
  SetInkSetKeys(keys, JobData());
}

bool CPrtMode::SetLRKeySetValue(CLRKeySet& keys, LinkTable name) const {
  const tagPRTINFOSTRUCT& info = m_PRTInfo;
  keys.Init();
  SetGeneralKeys(keys);
  switch (name) {
    case LinkTable::kModeColor:
    case LinkTable::kModeMonochrome:
    case LinkTable::kModeMonochromePhoto:
    case LinkTable::kModeCompositeBlack:
      keys.Set(LinkKey::kPaperSizeType, info.nPaperSizeType);
      keys.Set(LinkKey::kHtMediaType, info.ht_media_type);
      [[fallthrough]];
    case LinkTable::kMedia:
      keys.Set(LinkKey::kBinType, info.nBinType);
      return true;
    case LinkTable::kMisc:
      SetMiscKeys(keys, m_PRTStruct, info);
      return true;
    case LinkTable::kSn04Yn:
    case LinkTable::kSn04SpeedMode:
    case LinkTable::kSn04PaperThick:
    case LinkTable::kSn04Root:
    case LinkTable::kAf06Root:
    case LinkTable::kAf07Root:
      SetMechanismKeys(keys, info);
      return true;
    case LinkTable::kDutyDefaults:
      keys.Set(LinkKey::kDutySelector, info.shDutySelector);
      [[fallthrough]];
    case LinkTable::kOverrides:
      keys.Set(LinkKey::kOverrideIntent, m_Intent);
      keys.Set(LinkKey::kDutyIntent, m_Intent);
      return true;
    case LinkTable::kResolutionIndex:
    case LinkTable::kSn04PaperId:
    case LinkTable::kPrinterSettings:
    case LinkTable::kTargetDevices:
    case LinkTable::kEncoding:
      return true;
  }
  return false;
}

}  // namespace kvcg
