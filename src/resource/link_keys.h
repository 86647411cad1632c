// The settings by which the link tables choose their answers.
#pragma once

#include <cstdint>
#include <map>

namespace kvcg {

// The key types of the tables.
enum class LinkKey : uint16_t {
  kColorClass = 0,
  kMediaType = 1,
  kPaperId = 2,
  kPrtResolutionX = 3,
  kPrtResolutionY = 4,
  kBinId = 5,
  kBitsPerColor = 6,
  kWeave = 7,
  kMwSp = 8,
  kHighSpeed = 9,
  kPrtFormat = 10,
  kLutFormat = 11,
  kTrimLeftMargin = 12,
  kBorderless = 13,
  kCuttingAdjustment = 14,
  kInkSetByte0 = 15,
  kInkSetByte1 = 16,
  kInkSetByte2 = 17,
  kInkSetByte3 = 18,
  kInkSetByte4 = 19,
  kInkSetByte5 = 20,
  kInkSetByte6 = 21,
  kPrintAreaKind = 47,
  kSilentFeed = 48,
  kDuplexKind = 49,
  kConstant = 50,
  kFastFeed = 51,
  kMwNk = 52,
  kPlatenGapMode = 53,
  kFeedRollerType = 54,
  kBandingCorrection = 55,
  kCompositeBlack = 56,
  kMwSp2 = 57,
  kMwBsm = 58,
  kPageLanguage = 59,
  kSrcResolutionX = 60,
  kSrcResolutionY = 61,
  kBorm = 62,
  kFmat = 63,
  kBlackPrintMode = 64,
  kFineMode = 65,
  kLanguage3 = 66,
  kModeTable = 1000,
  kOverrideIntent = 1001,
  kDutyModeTable = 2000,
  kDutySelector = 2001,
  kDutyIntent = 2002,
  kHtMediaType = 10000,
  kSn04MediaType = 10002,
  kResIndex = 10100,
  kBinType = 10101,
  kPaperSizeType = 10102,
  kDotSize = 11000,
  kPixelShift = 11018,
  kExpmcIndex = 11019,
  kAfValueIndex = 11020,
  kBorderIndex = 11021,
  kIracUnit = 11025,
  kIracUnit1 = 11035,
  kIracUnit2 = 11036,
  kIracUnit3 = 11037,
  kInkWord = 12102,
  kPageMargin = 13001,
  kSn04PaperId = 20000,
  kSn04YnIndex = 20001,
  kSn04SpeedMode = 20002,
  kSn04PaperThick = 20003,
  kSn04FeedMode = 20004,
};

inline constexpr int kInkSetKeys = 7;

class CLRKeySet {
 public:
  // Stands for a key without a value. In a table's row it matches every value.
  static constexpr uint16_t kAny = 0xFFFF;

  CLRKeySet() { Init(); }

  void Init();
  void InitInkSetData();

  // Keys are compared by their low 16 bits.
  void Set(LinkKey key, int value);
  void SetInkSetByte(int index, int value);
  uint16_t GetLRTargetKey(uint16_t key_type) const;

 private:
  std::map<LinkKey, uint16_t> m_values;
};

}  // namespace kvcg
