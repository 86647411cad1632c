// The print mode: what the link tables say about one job's printer, media and settings.
#pragma once

#include <array>
#include <cstdint>

#include "kvcg/core.h"
#include "platform/flags.h"
#include "printmode/mode_bits.h"

namespace kvcg {

// A value that the tables do not give reads as this in an unsigned field, and as -1 elsewhere.
inline constexpr uint16_t kUnset = 0xFFFF;

// Values of `prt_format` that the core itself tells apart.
inline constexpr int kPrtFormatMono = 0;
inline constexpr int kPrtFormatOfMode = 101;

inline constexpr int kBinTypeSheet = 0;
inline constexpr int kBinTypeRoll = 1;

template <size_t kSize, class T>
constexpr std::array<T, kSize> Repeated(T value) {
  std::array<T, kSize> values{};
  values.fill(value);
  return values;
}

// From the mode table.
struct ModeSettings {
  uint16_t wDotSize = kUnset;
  uint16_t wDriverMW = kUnset;
  Flags<PreSysEx> wPreSysEx{kUnset};
  Flags<PostSysEx> wPostSysEx{kUnset};
  Flags<Capability> dwBitField{0xFFFFFFFF};
  uint16_t wTopOffset = kUnset;
  uint16_t wBottomOffset = kUnset;
  uint16_t wT4_TopOffset = kUnset;
  uint16_t wT4_BottomOffset = kUnset;
  int16_t shCmSubType = -1;
  int16_t shHTInfoOutBpp = -1;
  int16_t shHTInfoOutFormat = -1;
  int16_t shEscKParam = -1;
  bool bPixelShift = false;
  int16_t shEXPMCIndex = -1;
  int16_t shAFValueIndex = -1;
  int16_t shHTInfoBorderIndex = -1;
  bool bMGA = false;
  uint16_t wIRACUnit = kUnset;
  uint16_t wIRACUnit1 = kUnset;
  uint16_t wIRACUnit2 = kUnset;
  uint16_t wIRACUnit3 = kUnset;
  int16_t shSMGA = -1;
  int16_t shEscMWmodeN1 = -1;
  int16_t shEscMWmodeN2 = -1;
  int16_t shHTInfoTextEnhance = -1;
  int16_t shHtSubType = -1;
  int16_t shHtOutPlaneNum = -1;
  uint16_t wIRACUnitSub = kUnset;
  int16_t shHalftone = -1;  // replaces the page's halftone type
  int16_t shIntent = -1;    // replaces the page's colour correction
};

struct HalftoneResources {
  uint16_t wInputMode = kUnset;
  uint16_t wHTInfoVer = kUnset;
  uint16_t wBitField = kUnset;
  RECT BandInfo{};  // in source dots
};

// The mechanical sequence command and the keys that select it.
struct MechanismData {
  int version = -1;
  int color_class = -1;  // 0 monochrome, 1 colour, 2 monochrome photo
  int nMediaType = -1;
  int nPaperID = -1;
  int nYNIndex = -1;
  int nSpeedMode = -1;
  int nPaperThick = -1;  // 0 thin, 1 thick card
  int nBin_ID = -1;
  int nFeedMode = -1;       // 0 silent, 1 fast
  uint16_t wSize = kUnset;  // how much of the block counts; never more than all of it
  std::array<uint8_t, 300> block = Repeated<300, uint8_t>(0xFF);
  int nSendNum = -1;
};

struct FeedAdjust06 {
  uint8_t m1 = 0;
  uint16_t m2m3 = 0;
  uint16_t m4m5 = 0;
  uint8_t m1Adjust = 0;
};

struct FeedAdjust07 {
  uint8_t m1 = 0;
  uint8_t m2 = 0;
  uint16_t m3m4 = 0;
  uint16_t m5m6 = 0;
  uint8_t m1Adjust = 0;
  uint8_t m2Adjust = 0;
};

// Rows of small tables, each of which ends at its size or at the first id that is unset.
struct MechanismSetting {
  uint16_t id = kUnset;
  uint16_t value = kUnset;  // the default
  uint16_t minimum = 0;
  uint16_t maximum = 0xFF;
};

struct IdValue {
  uint16_t id = kUnset;
  uint16_t value = kUnset;
};

// Looked up again at each page.
struct PageOverrides {
  int16_t color_correction = -1;
  int16_t halftone_type = -1;
  int16_t image_type = -1;
};

struct tagPRTINFOSTRUCT {
  static constexpr size_t kTableSize = 16;
  static constexpr uint16_t kFirstPrinterSetting = 28000;

  // The caller's mode bits, after the page-gap rules may have switched some on.
  bool Has(MwType bit) const { return bMwType.Has(bit); }
  bool Has(ExOption bit) const { return bExOption.Has(bit); }
  bool Has(ExOption2 bit) const { return bExOption2.Has(bit); }
  bool Has(PreSysEx bit) const { return ModeData.wPreSysEx.Has(bit); }
  bool Has(PostSysEx bit) const { return ModeData.wPostSysEx.Has(bit); }
  bool Has(Capability bit) const { return ModeData.dwBitField.Has(bit); }
  bool HasAny(auto... bits) const { return (Has(bits) || ...); }
  bool HasAll(auto... bits) const { return (Has(bits) && ...); }

  bool IsBorderless() const { return HasAny(ExOption::kBorderless, ExOption::kBorderlessAllSides); }

  // The low bytes of the four unit words, from bit 0; one of the last three that is unset gives 0.
  uint32_t PackedUnit() const;

  // By its key in the printer-settings table, 28000 to 28040.
  uint16_t PrinterSetting(uint16_t key) const {
    return printer_settings.at(key - kFirstPrinterSetting);
  }

  int nNumPlane = 0;  // inks
  int constant_key = 1;
  Flags<MwType> bMwType;
  Flags<ExOption> bExOption;
  Flags<ExOption2> bExOption2;
  bool model_279 = false;
  bool mode_read = false;
  bool bPrinterMW = false;  // the printer does the weaving

  int ht_media_type = -1;
  int mw_media_type = -1;
  int16_t ph_m1 = -1;
  int16_t ph_m2 = -1;
  int16_t mt_m2 = -1;
  bool bMW_PLength_Max_Max = false;
  int nResIndex = -1;
  int nBinType = -1;
  int nPaperSizeType = -1;

  ModeSettings ModeData;
  int shDutySelector = -1;
  HalftoneResources HTrsc;
  MechanismData SN04_Data;
  FeedAdjust06 AF06_Data;
  FeedAdjust07 AF07_Data;

  std::array<MechanismSetting, kTableSize> mechanism_sequence;
  std::array<IdValue, kTableSize> dry_times;
  std::array<uint16_t, 2> paper_path = {kUnset, kUnset};
  int trim_banner = -1;
  int custom_mode_size = 0;
  std::array<uint8_t, 8> custom_mode = Repeated<8, uint8_t>(0xFF);
  uint16_t ink_word = kUnset;
  std::array<IdValue, kTableSize> user_settings;
  int nTMNonPrintableArea = 0;
  int nLineAdvanceAmount = -1;
  int nBandCheck = -1;
  int base_resolution = 0;  // the unit of the tables' lengths
  std::array<uint8_t, 9> data_processing = Repeated<9, uint8_t>(0xFF);
  bool bSrcMarginXignore = false;
  bool bIracPaperSrcForceNormal = false;

  int nDotCountInkNum = 0;
  std::array<uint16_t, kTableSize> byDotCountInk = Repeated<kTableSize>(kUnset);
  int16_t shLineStep = 1;
  std::array<std::array<int, 3>, kTableSize> nInkAmountWeight{};  // by ink and dot size

  bool bFineMode = false;
  bool bTopSkip = false;
  bool bPageGap = false;
  int nPageGap = 0;      // tenths of a millimetre
  int nExtraLength = 0;  // source lines
  int nNextPageGap = 0;  // source lines
  bool bClosingMark = false;

  std::array<uint16_t, 41> printer_settings = Repeated<41>(kUnset);
  int16_t target_qrsl2 = -1;
  int16_t target_qrsl3 = -1;
  int16_t target_qpage = -1;
  int16_t EncodeMode = -1;
  int16_t TargetVer = -1;
  PageOverrides overrides;
  int16_t mode_value = -1;  // element 12245
  int16_t user_media = -1;
  int weave_major_version = 1;
  int weave_minor_version = 4;
};

}  // namespace kvcg
