#include "printmode/table_values.h"

#include <algorithm>
#include <numeric>

#include "platform/debug_log.h"

namespace kvcg {
namespace {

// A field and the key that fills it.
template <class Record, class T>
struct Keyed {
  uint16_t key;
  T Record::*field;
};

// A field keeps what it holds unless its key is given.
template <class T>
void Take(const RscLinkResult& pairs, uint16_t key, T& field) {
  const int value = SignedValue(pairs, key);
  if constexpr (std::is_same_v<T, bool>) {
    field = value == 1;
  } else if (value != -1) {
    field = static_cast<T>(value);
  }
}

template <class Record, class T, size_t kRows>
void TakeAll(const RscLinkResult& pairs, const Keyed<Record, T> (&rows)[kRows], Record& record) {
  for (const auto& row : rows) Take(pairs, row.key, record.*row.field);
}

constexpr Keyed<ModeSettings, uint16_t> kModeWords[] = {
    {11000, &ModeSettings::wDotSize},      {11001, &ModeSettings::wDriverMW},
    {11010, &ModeSettings::wTopOffset},    {11011, &ModeSettings::wBottomOffset},
    {11012, &ModeSettings::wT4_TopOffset}, {11013, &ModeSettings::wT4_BottomOffset},
    {11025, &ModeSettings::wIRACUnit},     {11035, &ModeSettings::wIRACUnit1},
    {11036, &ModeSettings::wIRACUnit2},    {11037, &ModeSettings::wIRACUnit3},
    {11032, &ModeSettings::wIRACUnitSub},
};

constexpr Keyed<ModeSettings, int16_t> kModeValues[] = {
    {11014, &ModeSettings::shCmSubType},
    {11015, &ModeSettings::shHTInfoOutBpp},
    {11016, &ModeSettings::shHTInfoOutFormat},
    {11019, &ModeSettings::shEXPMCIndex},
    {11020, &ModeSettings::shAFValueIndex},
    {11021, &ModeSettings::shHTInfoBorderIndex},
    {11026, &ModeSettings::shSMGA},
    {11027, &ModeSettings::shEscMWmodeN1},
    {11028, &ModeSettings::shEscMWmodeN2},
    {11029, &ModeSettings::shHTInfoTextEnhance},
    {11030, &ModeSettings::shHtSubType},
    {11031, &ModeSettings::shHtOutPlaneNum},
    {11033, &ModeSettings::shHalftone},
    {11034, &ModeSettings::shIntent},
};

// Four keys give its bytes from the top down; they are added, so a missing one borrows.
uint32_t CapabilityWord(const RscLinkResult& pairs) {
  uint32_t word = 0;
  bool given = false;
  for (uint16_t key = 11006; key <= 11009; ++key) {
    word = (word << 8) + SignedValue(pairs, key);
    given |= SignedValue(pairs, key) != -1;
  }
  return given ? word : 0xFFFFFFFF;
}

int16_t ColorSelectParameter(const RscLinkResult& pairs, const PRTSTRUCT3& job,
                             const tagPRTINFOSTRUCT& info) {
  constexpr int16_t kMonochrome = 1;
  constexpr int16_t kColor = 2;
  if (const int given = SignedValue(pairs, 11017); given >= 0) return static_cast<int16_t>(given);
  if (info.Has(PostSysEx::kMonochromeSelect)) return kMonochrome;
  if (!info.HasAny(Capability::kColorSelect, Capability::kMediaIds, Capability::kMechanismData)) {
    return -1;
  }
  return job.prt_format != kPrtFormatMono ? kColor : kMonochrome;
}

// Where the pair types from `first_type` to `last_type` lie in the mechanism block.
struct BlockElements {
  int first_type;
  int last_type;
  int first_position;
  int size;
};

constexpr BlockElements kBlockElements[] = {
    {21000, 21049, 0, 2},  // words at even positions
    {22000, 22099, 0, 1},
    {23001, 23025, 1, 2},  // words at odd positions
};

}  // namespace

int SignedValue(const RscLinkResult& pairs, uint16_t key) {
  return static_cast<int16_t>(pairs.GetKeyedValue(key));
}

uint16_t WordOfBytes(const RscLinkResult& pairs, uint16_t key) {
  const int high = SignedValue(pairs, key);
  const int low = SignedValue(pairs, key + 1);
  return high == -1 && low == -1 ? kUnset : static_cast<uint16_t>(high * 256 + low);
}

bool ApplyMediaTable(const RscLinkResult& pairs, tagPRTINFOSTRUCT& info) {
  Take(pairs, 10000, info.ht_media_type);
  Take(pairs, 10001, info.mw_media_type);
  Take(pairs, 10002, info.SN04_Data.nMediaType);
  Take(pairs, 10003, info.ph_m1);
  Take(pairs, 10004, info.mt_m2);
  Take(pairs, 10005, info.bMW_PLength_Max_Max);
  Take(pairs, 10006, info.ph_m2);
  Take(pairs, 12102, info.ink_word);
  return info.ht_media_type != -1;
}

bool ApplyResolutionTable(const RscLinkResult& pairs, tagPRTINFOSTRUCT& info) {
  Take(pairs, 10100, info.nResIndex);
  Take(pairs, 10101, info.nBinType);
  Take(pairs, 10102, info.nPaperSizeType);
  Take(pairs, 10103, info.bSrcMarginXignore);
  Take(pairs, 10104, info.bIracPaperSrcForceNormal);
  return info.nResIndex != -1;
}

bool ApplyModeTable(const RscLinkResult& pairs, const PRTSTRUCT3& job, tagPRTINFOSTRUCT& info,
                    CMediaOpt& media) {
  // A table that failed may have been here before.
  ModeSettings& mode = info.ModeData = {};
  TakeAll(pairs, kModeWords, mode);
  TakeAll(pairs, kModeValues, mode);
  Take(pairs, 11018, mode.bPixelShift);
  Take(pairs, 11022, mode.bMGA);
  mode.wPreSysEx = Flags<PreSysEx>(WordOfBytes(pairs, 11002));
  mode.wPostSysEx = Flags<PostSysEx>(WordOfBytes(pairs, 11004));
  mode.dwBitField = Flags<Capability>(CapabilityWord(pairs));
  mode.shEscKParam = ColorSelectParameter(pairs, job, info);
  if (mode.wDriverMW == kUnset || mode.wPreSysEx.word() == kUnset) return false;
  if (mode.bMGA && mode.shSMGA > 1) return false;

  Take(pairs, 11038, info.shDutySelector);
  if (const int duty = SignedValue(pairs, 11023); duty != -1) {
    media.Set_duty_default(static_cast<int16_t>(duty));
  }
  if (const int feed = SignedValue(pairs, 11024); feed != -1) {
    media.Set_feeding_adjustment(static_cast<int8_t>(feed));
  }
  return true;
}

bool ApplyPaperIdTable(const RscLinkResult& pairs, tagPRTINFOSTRUCT& info) {
  Take(pairs, 20000, info.SN04_Data.nPaperID);
  Take(pairs, 20003, info.SN04_Data.nPaperThick);
  return info.SN04_Data.nPaperID != -1 ||
         !info.HasAny(Capability::kMediaIds, Capability::kMechanismData, Capability::kPaperId);
}

bool ApplyYnTable(const RscLinkResult& pairs, MechanismData& data) {
  return (data.nYNIndex = SignedValue(pairs, 20001)) != -1;
}

bool ApplySpeedModeTable(const RscLinkResult& pairs, MechanismData& data) {
  return (data.nSpeedMode = SignedValue(pairs, 20002)) != -1;
}

bool ApplyPaperThickTable(const RscLinkResult& pairs, MechanismData& data) {
  return (data.nPaperThick = SignedValue(pairs, 20003)) != -1;
}

bool ApplyMechanismTable(RscLinkResult& pairs, MechanismData& data) {
  if (!SetSN04RscParam(pairs, data.block, -1)) {
    _DEBUG_MESSAGE_X("CPrtMode::SetRscValue()", "fail to SetSN04RscParam()");
    return false;
  }
  // The block ends with the sum of its other bytes.
  constexpr size_t kSumSize = 2;
  const MutableBytes block = MutableBytes(data.block).first(data.wSize);
  if (block.size() < kSumSize) {
    std::ranges::fill(block, 0);
  } else {
    StoreLe<uint16_t>(block.last(kSumSize).data(),
                      std::accumulate(block.begin(), block.end() - kSumSize, 0u));
  }
  return true;
}

bool SetSN04RscParam(RscLinkResult& pairs, std::span<uint8_t> block, int base) {
  for (; pairs.IsMoreElement(); pairs.NextIndex()) {
    const int type = pairs.GetCurType();
    const uint16_t value = pairs.GetCurValue();
    const auto* kind = std::ranges::find_if(kBlockElements, [&](const BlockElements& elements) {
      return type >= elements.first_type && type <= elements.last_type;
    });
    if (value == kUnset || kind == std::end(kBlockElements)) return false;
    const int64_t position =
        int64_t{base} + 1 + kind->first_position + (type - kind->first_type) * kind->size;
    if (position < 0 || position + kind->size > std::ssize(block)) return false;
    for (int i = 0; i < kind->size; ++i) block[position + i] = static_cast<uint8_t>(value >> 8 * i);
  }
  return true;
}

void ApplyFeedTable(const RscLinkResult& pairs, FeedAdjust06& feed) {
  Take(pairs, 24000, feed.m1);
  Take(pairs, 24001, feed.m2m3);
  Take(pairs, 24002, feed.m4m5);
  Take(pairs, 24003, feed.m1Adjust);
}

void ApplyFeedTable(const RscLinkResult& pairs, FeedAdjust07& feed) {
  Take(pairs, 24100, feed.m1);
  Take(pairs, 24101, feed.m2);
  Take(pairs, 24102, feed.m3m4);
  Take(pairs, 24103, feed.m5m6);
  Take(pairs, 24104, feed.m1Adjust);
  Take(pairs, 24105, feed.m2Adjust);
}

void ApplyPrinterSettingsTable(const RscLinkResult& pairs, tagPRTINFOSTRUCT& info) {
  uint16_t key = tagPRTINFOSTRUCT::kFirstPrinterSetting;
  for (uint16_t& setting : info.printer_settings) Take(pairs, key++, setting);
}

void ApplyTargetDeviceTable(const RscLinkResult& pairs, tagPRTINFOSTRUCT& info) {
  Take(pairs, 28500, info.target_qrsl2);
  Take(pairs, 28501, info.target_qrsl3);
  Take(pairs, 28502, info.target_qpage);
}

void ApplyEncodingTable(const RscLinkResult& pairs, tagPRTINFOSTRUCT& info) {
  Take(pairs, 29000, info.EncodeMode);
  Take(pairs, 29001, info.TargetVer);
}

void ApplyOverrideTable(const RscLinkResult& pairs, PageOverrides& overrides) {
  Take(pairs, 30000, overrides.color_correction);
  Take(pairs, 30001, overrides.halftone_type);
  Take(pairs, 30002, overrides.image_type);
}

void ApplyDutyTable(const RscLinkResult& pairs, int inks, CMediaOpt& media) {
  std::array<int16_t, CMediaOpt::kMaxInks> storage;
  const std::span duties = std::span(storage).first(std::min<size_t>(inks, storage.size()));
  uint16_t key = 31000;
  for (int16_t& duty : duties) duty = static_cast<int16_t>(SignedValue(pairs, key++));
  if (std::ranges::count(duties, -1) > 0) {
    media.Set_duty_default(kFullDuty);
  } else {
    media.Set_duty_default_multi(duties);
  }
}

}  // namespace kvcg
