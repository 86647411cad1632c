// The set-up records that a job hands to its parts.
#include "core/setup_records.h"

#include "core/page_geometry.h"

namespace kvcg {
namespace {

constexpr int kFourInksAlias = 54;
constexpr uint16_t kAttributesInFourthByte = 0x2;  // of HTrsc.wBitField

enum AttributeMode { kNoClearInk, kClearInkByAttribute, kClearInkEverywhere };

// Both the weave and the banding set-up take their answer from here, so the two agree on what
// counts as a single sheet.
bool IsSingleSheet(const tagPRTINFOSTRUCT& info) {
  return info.Has(ExOption::kExtendedArea) && !info.model_279 &&
         !info.HasAny(ExOption::kBorderlessAllSides, ExOption::kBanner);
}

// The print mode chooses the ink set when asked to, and may print a monochrome job with colours.
int OutputType(const CPrtMode& mode) {
  const int asked = mode.m_PRTStruct.prt_format;
  const int of_mode = mode.m_PRTInfo.ModeData.shHTInfoOutFormat;
  // A monochrome request on a colour mode takes the format of the mode; on a monochrome mode it
  // stays as asked.
  const bool in_colors = asked == kPrtFormatMono && of_mode > kPrtFormatMono;
  return asked == kPrtFormatOfMode || in_colors ? of_mode : asked;
}

void SetColors(tagHTINITSTRUCT& setup, const CPrtMode& mode) {
  const tagPRTINFOSTRUCT& info = mode.m_PRTInfo;
  const bool monochrome = mode.m_PRTStruct.prt_format == kPrtFormatMono;
  // This comes first because composite_black compares against output_type, and two_level_gray in
  // turn reads composite_black. A monochrome job printed with colours counts as composite black
  // even without the option.
  setup.output_type = OutputType(mode);
  setup.composite_black =
      info.Has(ExOption::kCompositeBlack) || (monochrome && setup.output_type != kPrtFormatMono);
  setup.two_level_gray =
      info.Has(ExOption2::kTwoLevelGrey) && (setup.composite_black || monochrome);
  // first() must not ask for more than the array holds, so the plane count is capped at the size
  // of duties.
  const size_t inks = std::min<size_t>(info.nNumPlane, setup.duties.size());
  setup.has_duties = mode.m_media_options.Get_duty_multi(std::span(setup.duties).first(inks));
  setup.media_type = info.ht_media_type;
  setup.cm_sub_type = info.ModeData.shCmSubType;
  setup.bits_per_color = info.ModeData.shHTInfoOutBpp;
  setup.text_enhance = info.ModeData.shHTInfoTextEnhance;
  setup.ht_sub_type = info.ModeData.shHtSubType;
}

// Clear ink and a highlight point both put dots on blank paper.
void SetAttributes(tagHTINITSTRUCT& setup, const tagPRTINFOSTRUCT& info, const HTSTRUCT3& page) {
  setup.attribute_source = info.HTrsc.wHTInfoVer;
  setup.attribute_flags = info.HTrsc.wBitField;
  // Without clear ink, or without the flag in wBitField, attribute_clear and attribute_mode keep
  // the defaults of the set-up record. When both clear-ink options are set, the choice by
  // attribute wins over the full page.
  if (info.Has(MwType::kClearInk) && (info.HTrsc.wBitField & kAttributesInFourthByte)) {
    setup.attribute_clear = 0;
    setup.attribute_mode = info.Has(MwType::kClearByAttribute) ? kClearInkByAttribute
                           : info.Has(MwType::kClearFullPage)  ? kClearInkEverywhere
                                                               : kNoClearInk;
  }
  // The photo parameters are optional, so the pointer is tested before highlight_point is read; a
  // point of 0 counts as none.
  const bool highlight = page.lpMGZT_params != nullptr && page.lpMGZT_params->highlight_point != 0;
  // This reads attribute_mode and so must follow the block above. A highlight point that applies
  // by attribute does not ask for dots on blank paper.
  setup.halftone_blank = setup.attribute_mode == kClearInkEverywhere ||
                         (highlight && !info.Has(MwType::kHighlightByAttribute));
}

void SetGeometry(tagHTINITSTRUCT& setup, const CPrtMode& mode, const COndelBuffer& resolution) {
  const tagPRTINFOSTRUCT& info = mode.m_PRTInfo;
  setup.print_width = PageArea(mode).x;
  setup.page_length = PageArea(mode).y;
  setup.src_resolution = mode.m_PRTStruct.src_resolution;
  setup.prt_resolution = mode.m_PRTStruct.prt_resolution;
  setup.flip_h = info.Has(ExOption::kFlipHorizontal);
  setup.flip_v = info.Has(ExOption::kFlipVertical);
  const Border border = SetBorderInfo(mode, resolution);
  setup.border = border.edges;
  setup.border_flags = border.flags;
  // Without trim information the offset keeps the default of the record. WeaveSetup differs: it
  // takes its offset from BorderlessTrim.
  if (const TRIMINFO* trim = mode.TrimInfo()) setup.layout_offset = trim->layout_offset;
  setup.group_size = resolution.VConversionFlag() == -1 ? 4 : 2;
  // A banner keeps its leading blank even when paper is to be saved.
  setup.skip_leading_blank = info.Has(ExOption::kSavePaper) && !info.Has(ExOption::kBanner);
  setup.top_skip = info.bTopSkip;
  setup.line_step = info.shLineStep;
}

// The record borrows these pointers and owns none of them, so the parts must outlive it.
// resource_path points into the string of the job, which must not change while the record is in
// use. links is dereferenced and must exist by now.
void SetParts(tagHTINITSTRUCT& setup, const JobParts& parts) {
  setup.buffer = parts.resolution.get();
  setup.engine = parts.engine_binding.get();
  setup.output = parts.weave.get();
  setup.resource_path = parts.resource_path.c_str();
  setup.banding = parts.brs.get();
  setup.m_lpResourceData = parts.links->GetInstanceHandle(1);
  setup.spooler = parts.spooler.get();
  setup.commands = parts.commands.get();
  setup.encode_buffer = parts.encode_buffer.get();
  setup.generator = parts.generator.get();
  setup.count_dots = !parts.job_dots.empty();
}

}  // namespace

// Reads nothing from parts.weave, so it can run before the weave output exists, but it calls into
// parts.resolution, which must be there. The pointers are borrowed from the parts.
tagIRACINITSTRUCT WeaveSetup(const JobParts& parts) {
  const CPrtMode& mode = *parts.m_lpCPrtMode;
  const tagPRTINFOSTRUCT& info = mode.m_PRTInfo;
  // A null result means no trim applies, and the offset below becomes (0, 0).
  const TRIMINFO* trim = BorderlessTrim(mode);
  return {
      .print_width = WeaveArea(mode).x,
      .page_length = WeaveArea(mode).y,
      .spooler = parts.spooler.get(),
      .send = ODSpoolerSendDataIRAC,
      .binding = parts.weave_binding.get(),
      .resources = parts.links.get(),
      .buffer = parts.resolution.get(),
      .pixel_shift = info.ModeData.bPixelShift ? mode.m_PRTStruct.lpSBString : nullptr,
      .layout_offset = trim != nullptr ? trim->layout_offset : POINT{},
      .no_depths = info.Has(ExOption::kBorderlessAllSides),
      .banner = info.Has(ExOption::kBanner),
      .model_279 = info.model_279,
      .single_sheet = IsSingleSheet(info),
      .t0 = info.Has(ExOption::kFeedBlankSheets),
      .unit_word = info.PackedUnit(),
      .commands = parts.generator.get(),
      .ink_info = mode.m_PRTStruct.lpInkInfo_Tbl,
      .bits_per_color = parts.resolution->BitsPerDot(),
      .bin_type = info.nBinType,
      .major_version = info.weave_major_version,
      .minor_version = info.weave_minor_version,
      .top_skip = info.bTopSkip,
  };
}

// Dereferences weave, weave_binding and resolution, so these three must be built first. The page
// length is passed through GetVRatioValue of the resolution before it is stored.
tagBRSINITSTRUCT BandingSetup(const JobParts& parts) {
  const CPrtMode& mode = *parts.m_lpCPrtMode;
  const tagPRTINFOSTRUCT& info = mode.m_PRTInfo;
  return {
      .binding = parts.brs_binding.get(),
      .media_id = info.ht_media_type,
      .bidirectional = info.Has(MwType::kHighSpeed),
      .banner = info.Has(ExOption::kBanner),
      .borderless_all_sides = info.Has(ExOption::kBorderlessAllSides),
      .model_279 = info.model_279,
      .single_sheet = IsSingleSheet(info),
      .bin_type = info.nBinType,
      .table = {},
      .page_length = parts.resolution->GetVRatioValue(BandingLength(mode)),
      .weave = parts.weave->irac().instance(),
      .get_value = parts.weave_binding->get_value_entry(),
  };
}

_CDG_PRINT_MODE_INFO CalibrationMode(const CPrtMode& mode, int halftone_type,
                                     int color_correction) {
  const PRTSTRUCT3& prt = mode.m_PRTStruct;
  const tagPRTINFOSTRUCT& info = mode.m_PRTInfo;
  _CDG_PRINT_MODE_INFO key;
  // The same function fills output_type in HalftoneSetup, so the calibration key and the halftone
  // set-up name the same ink set, also when the mode overrides the request.
  key.output_type = OutputType(mode);
  key.media_type = info.ht_media_type;
  key.color_correction = color_correction;
  key.sub_type = info.ModeData.shCmSubType;
  key.halftone_type = halftone_type;
  key.h_resolution = prt.prt_resolution.x;
  key.v_resolution = prt.prt_resolution.y;
  // This is the depth the caller asked for, whereas SetColors takes bits_per_color from the mode
  // data.
  key.output_bits = prt.bit_p_color;
  // An unset unit goes into the key as 0 and PackedUnit is not called for it.
  key.unit = info.ModeData.wIRACUnit == kUnset ? 0 : info.PackedUnit();
  return key;
}

// The depth and plane flags come in through source, because a src_format reduced by
// SplitSourceFormat no longer holds them. The caller must keep page and the parts alive as long as
// the result, which stores their addresses.
tagHTINITSTRUCT HalftoneSetup(const JobParts& parts, const SourceLayout& source,
                              const HTSTRUCT3& page) {
  const CPrtMode& mode = *parts.m_lpCPrtMode;
  const tagPRTINFOSTRUCT& info = mode.m_PRTInfo;
  const int format = mode.m_PRTStruct.src_format;

  tagHTINITSTRUCT setup;
  // Format 54 is another number for four inks and is stored as kPixelInks + 4, so later code meets
  // one form.
  setup.nPrtFormat = format == kFourInksAlias ? kPixelInks + 4 : format;
  setup.input_format = info.HTrsc.wInputMode;
  setup.b16BitColorMode = source.b16BitColorMode;
  setup.bPlanarFormat = source.bPlanarFormat;
  setup.lpHTStruct = &page;
  setup.micro_weave = info.Has(MwType::kWeave);
  setup.super_weave = info.Has(MwType::kSp);
  setup.unit = info.PackedUnit();
  SetColors(setup, mode);
  SetAttributes(setup, info, page);
  SetGeometry(setup, mode, *parts.resolution);
  SetParts(setup, parts);
  return setup;
}

}  // namespace kvcg
