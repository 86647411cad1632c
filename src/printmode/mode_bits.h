// Names for the bits of a job's mode words and of the print mode's capability words.
#pragma once

#include <cstdint>

#include "kvcg/core.h"

namespace kvcg {

// `mw_type`. Those that only select rows of the link tables keep their log names.
enum class MwType : uint32_t {
  kWeave = KVCG_MW_MW,
  kSp = KVCG_MW_SP,
  kHighSpeed = KVCG_MW_HS,
  kNk = KVCG_MW_NK,
  kClearInk = KVCG_MW_CL,
  kClearByAttribute = KVCG_MW_CLAT,
  kClearFullPage = KVCG_MW_CLFL,
  kMonochromePhoto = KVCG_MW_MGZT,
  kBandingCorrection = KVCG_MW_BRS,
  kHighlightByAttribute = KVCG_MW_MGZTHPAT,
  kSp2 = KVCG_MW_SP2,
  kLanguage3 = KVCG_MW_Q3,
  kBlackPrintMode = KVCG_MW_BPM,
  kBsm = KVCG_MW_BSM,
  kPageLanguage = KVCG_MW_KVC,
  kRasterFy12 = KVCG_MW_PR12,
  kRasterFy13 = KVCG_MW_PR13,
  kCrdi = KVCG_MW_CRDI,
  kRasterMonochrome = KVCG_MW_MONO,
};

// `ex_option`.
enum class ExOption : uint32_t {
  kBanner = KVCG_EX_BR,
  kFramedOutput = KVCG_EX_PK,
  kPrinterCopies = KVCG_EX_CP,
  kPcCommand = KVCG_EX_PC,
  kExtendedArea = KVCG_EX_KV,
  kAutoCut = KVCG_EX_AC,
  kCutLine = KVCG_EX_CL,
  kFlipHorizontal = KVCG_EX_FH,
  kFlipVertical = KVCG_EX_FV,
  kFeedBlankSheets = KVCG_EX_BS,
  kBorderless = KVCG_EX_TB,
  kSavePaper = KVCG_EX_SP,
  kDuplex = KVCG_EX_DP,
  kFirstJob = KVCG_EX_TJ,
  kLastJob = KVCG_EX_BJ,
  kBorderlessAllSides = KVCG_EX_T4,
  kCompositeBlack = KVCG_EX_CB,
  kSelectBinAfterCut = KVCG_EX_TO,
  kSilentFeed = KVCG_EX_SI,
  kAutoDuplex = KVCG_EX_AD,
  kNoJobFrame = KVCG_EX_NJ,
  kFastFeed = KVCG_EX_FA,
  kUserSetting2 = KVCG_EX_PL,
  kBannerMode2 = KVCG_EX_BL,
  kAnnounceNextPage = KVCG_EX_NP,
  kThirdDuplexKind = KVCG_EX_FD,
  kNoLoadDefaults = KVCG_EX_NL,
  kNcCommand = KVCG_EX_NC,
  kDriverMediaType = KVCG_EX_DM,
};

// `ex_option2`.
enum class ExOption2 : uint32_t {
  kBorm = KVCG_EX2_BORM,
  kFmat = KVCG_EX2_FMAT,
  kNonCheckPrint = KVCG_EX2_PHOF,
  kTwoLevelGrey = KVCG_EX2_BINA,
  kFineMode = KVCG_EX2_FINE,
  kNoTopSkip = KVCG_EX2_NO_TOP_SKIP,
  kPageGap = KVCG_EX2_PAGE_GAP,
};

// `ModeData.wPreSysEx`: what the printer takes ahead of a document.
enum class PreSysEx : uint16_t {
  kMechanismSettings = 1 << 0,
  kTimeStamp = 1 << 2,
  kRollPaper = 1 << 5,
  kNoPrologue = 1 << 10,
  kPaperDimension = 1 << 12,
  kTrimBanner = 1 << 14,
  kLargeFormat = 1 << 15,  // the command set of the large printers, not of the desktop ones
};

// `ModeData.wPostSysEx`: further commands that the printer takes.
enum class PostSysEx : uint16_t {
  kMonochromeSelect = 1 << 0,
  kLeavePacketMode = 1 << 2,
  kInkRest = 1 << 3,
  kJobEnd = 1 << 5,
  kDryTime = 1 << 8,
  kDuplex = 1 << 10,
  kBorderless = 1 << 12,
  kTrailingZeros = 1 << 13,
};

// `ModeData.dwBitField`: what else the printer can do.
enum class Capability : uint32_t {
  kLeadingFiller = 1u << 1,
  kJobStartRecords = 1u << 2,
  kFeedAdjust06 = 1u << 3,
  kPaperCheck = 1u << 5,
  kFeedAdjust07 = 1u << 6,
  kUserSetting2On = 1u << 7,
  kUserSetting2Off = 1u << 8,
  kPaperPath = 1u << 9,
  kColorSelect = 1u << 10,
  kMediaIds = 1u << 11,
  kMechanismData = 1u << 12,
  kHostName = 1u << 13,
  kPaperId = 1u << 15,
  kEarlyPaperPath = 1u << 16,
  kColorSelectPerPage = 1u << 17,
  kHostData = 1u << 18,
  kBlackPrintMode = 1u << 19,
  kAlwaysUnidirectional = 1u << 21,
  kAlwaysBidirectional = 1u << 22,
  kPaperThickness = 1u << 23,
  kInkBeforeJobStart = 1u << 24,
  kNozzleCheck = 1u << 25,
  kAbortByEmptyFormat = 1u << 26,
  kJobRecordsAndDotCounts = 1u << 27,
  kDriverColorSetting = 1u << 28,
  kCustomizeSetting = 1u << 29,
  kTopSkipAndPageGap = 1u << 30,
  kNoTopSkip = 1u << 31,
};

}  // namespace kvcg
