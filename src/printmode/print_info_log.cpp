/*
 * Writes the print info to the debug log as text, one "name = value" line per field. FIELD turns a
 * member into its name and value, Line joins the two, and the Text overloads format the value by
 * its type. Four section functions build the strings, and LogPrintInfo sends each as its own
 * entry. Nothing here changes the info.
 */
#include "printmode/print_info_log.h"

#include <cstdio>
#include <ranges>
#include <span>
#include <string>

#include "platform/debug_log.h"
#include "platform/number_list.h"

// A field under its own name.
#define FIELD(record, field) Line(#field, (record).field)

namespace kvcg {
namespace {

// Takes bool and uint8_t as well, which come out as numbers and not as characters. An unset
// uint16_t shows as 65535.
std::string Text(std::integral auto number) { return std::to_string(number); }

template <class Bit>
std::string Text(Flags<Bit> flags) {
  // Room for "0x", the eight digits of a 32-bit word and the closing null.
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", flags.word());
  return text;
}

std::string Text(const RECT& r) {
  return NumberList(std::array{r.left, r.top, r.right, r.bottom}, ",");
}
std::string Text(const IdValue& row) { return NumberList(std::array{row.id, row.value}, ":"); }
std::string Text(const MechanismSetting& row) {
  return NumberList(std::array{row.id, row.value, row.minimum, row.maximum}, ":");
}

// Calls itself for nested lists, so the ink weights appear as "{{0 0 0} {0 0 0}}" and so on; an
// empty list gives "{}". The overload for plain integers must stay above this one, because
// argument-dependent lookup finds nothing for built-in types.
std::string Text(const std::ranges::range auto& list) {
  std::string text;
  for (const auto& element : list) text += (text.empty() ? "" : " ") + Text(element);
  return "{" + text + "}";
}

std::string Line(const char* name, const auto& value) {
  // The parentheses make a std::string first; adding the two character pointers directly would not
  // compile.
  return name + (" = " + Text(value)) + "\n";
}

std::string JobSection(const tagPRTINFOSTRUCT& info) {
  // Fields are listed by hand, so a new member of the struct shows up in the log only once it is
  // added to a section.
  return FIELD(info, nNumPlane) + FIELD(info, bMwType) + FIELD(info, bExOption) +
         FIELD(info, bExOption2) + FIELD(info, model_279) + FIELD(info, bPrinterMW) +
         FIELD(info, ht_media_type) + FIELD(info, mw_media_type) + FIELD(info, ph_m1) +
         FIELD(info, ph_m2) + FIELD(info, mt_m2) + FIELD(info, bMW_PLength_Max_Max) +
         FIELD(info, nResIndex) + FIELD(info, nBinType) + FIELD(info, nPaperSizeType) +
         FIELD(info, bSrcMarginXignore) + FIELD(info, bIracPaperSrcForceNormal) +
         FIELD(info, shDutySelector) + FIELD(info, base_resolution) + FIELD(info, bFineMode) +
         FIELD(info, bTopSkip) + FIELD(info, bPageGap) + FIELD(info, nPageGap) +
         FIELD(info, nExtraLength) + FIELD(info, nNextPageGap) + FIELD(info, bClosingMark) +
         FIELD(info, printer_settings) + FIELD(info, target_qrsl2) + FIELD(info, target_qrsl3) +
         FIELD(info, target_qpage) + FIELD(info, EncodeMode) + FIELD(info, TargetVer);
}

std::string ModeSection(const ModeSettings& mode) {
  // The three capability words are Flags and print in hexadecimal, the other numbers in decimal.
  return FIELD(mode, wDotSize) + FIELD(mode, wDriverMW) + FIELD(mode, wPreSysEx) +
         FIELD(mode, wPostSysEx) + FIELD(mode, dwBitField) + FIELD(mode, wTopOffset) +
         FIELD(mode, wBottomOffset) + FIELD(mode, wT4_TopOffset) + FIELD(mode, wT4_BottomOffset) +
         FIELD(mode, shCmSubType) + FIELD(mode, shHTInfoOutBpp) + FIELD(mode, shHTInfoOutFormat) +
         FIELD(mode, shEscKParam) + FIELD(mode, bPixelShift) + FIELD(mode, shEXPMCIndex) +
         FIELD(mode, shAFValueIndex) + FIELD(mode, shHTInfoBorderIndex) + FIELD(mode, bMGA) +
         FIELD(mode, wIRACUnit) + FIELD(mode, wIRACUnit1) + FIELD(mode, wIRACUnit2) +
         FIELD(mode, wIRACUnit3) + FIELD(mode, shSMGA) + FIELD(mode, shEscMWmodeN1) +
         FIELD(mode, shEscMWmodeN2) + FIELD(mode, shHTInfoTextEnhance) + FIELD(mode, shHtSubType) +
         FIELD(mode, shHtOutPlaneNum) + FIELD(mode, wIRACUnitSub) + FIELD(mode, shHalftone) +
         FIELD(mode, shIntent);
}

std::string MiscSection(const tagPRTINFOSTRUCT& info) {
  // FIELD takes a member path too, and the line then carries the whole path, as in
  // "HTrsc.wInputMode = 3".
  return FIELD(info, HTrsc.wInputMode) + FIELD(info, HTrsc.wHTInfoVer) +
         FIELD(info, HTrsc.wBitField) + FIELD(info, HTrsc.BandInfo) +
         FIELD(info, mechanism_sequence) + FIELD(info, dry_times) + FIELD(info, paper_path) +
         FIELD(info, trim_banner) + FIELD(info, custom_mode_size) + FIELD(info, custom_mode) +
         FIELD(info, ink_word) + FIELD(info, user_settings) + FIELD(info, nTMNonPrintableArea) +
         FIELD(info, nLineAdvanceAmount) + FIELD(info, nBandCheck) + FIELD(info, data_processing) +
         FIELD(info, nDotCountInkNum) + FIELD(info, byDotCountInk) + FIELD(info, shLineStep) +
         FIELD(info, nInkAmountWeight) + FIELD(info, mode_value) + FIELD(info, user_media) +
         FIELD(info, weave_major_version) + FIELD(info, weave_minor_version);
}

std::string MechanismSection(const tagPRTINFOSTRUCT& info) {
  const MechanismData& data = info.SN04_Data;
  // first() needs a size within the block, the limit that ReadCheckedValue tests for. The unset
  // 0xFFFF would be far beyond it, so it is shown as an empty list.
  const Bytes block = Bytes(data.block).first(data.wSize == kUnset ? 0 : data.wSize);
  return FIELD(data, version) + FIELD(data, color_class) + FIELD(data, nMediaType) +
         FIELD(data, nPaperID) + FIELD(data, nYNIndex) + FIELD(data, nSpeedMode) +
         FIELD(data, nPaperThick) + FIELD(data, nBin_ID) + FIELD(data, nFeedMode) +
         FIELD(data, wSize) + Line("block", block) + FIELD(data, nSendNum) +
         FIELD(info, AF06_Data.m1) + FIELD(info, AF06_Data.m2m3) + FIELD(info, AF06_Data.m4m5) +
         FIELD(info, AF06_Data.m1Adjust) + FIELD(info, AF07_Data.m1) + FIELD(info, AF07_Data.m2) +
         FIELD(info, AF07_Data.m3m4) + FIELD(info, AF07_Data.m5m6) +
         FIELD(info, AF07_Data.m1Adjust) + FIELD(info, AF07_Data.m2Adjust);
}

}  // namespace

void LogPrintInfo(const char* caption, const tagPRTINFOSTRUCT& info) {
  // The whole would not fit in one entry.
  _DEBUG_MESSAGE_X(caption, "[PRTINFOSTRUCT]\n%s", JobSection(info).c_str());
  // Each section's string is a temporary that lives until the end of its statement, so the pointer
  // from c_str() is valid during the call but must not be kept.
  _DEBUG_MESSAGE_X(caption, "[ModeData]\n%s", ModeSection(info.ModeData).c_str());
  _DEBUG_MESSAGE_X(caption, "[MISC]\n%s", MiscSection(info).c_str());
  _DEBUG_MESSAGE_X(caption, "[SN04_Data]\n%s", MechanismSection(info).c_str());
}

}  // namespace kvcg
