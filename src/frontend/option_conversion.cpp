// Turns the values of the user's choices into print parameters.
#include "frontend/option_conversion.h"

#include "frontend/filter_heap.h"
#include "frontend/media_table.h"
#include "frontend/paper_table.h"
#include "imaging/pixel_format.h"
#include "printmode/media_options.h"
#include "printmode/print_info.h"
#include "resource/page_codes.h"

namespace kvcg::frontend {
namespace {

// At 300 dpi: 3 mm at each edge, and 14 mm at the end of a sheet.
constexpr int32_t kMargin = 35;
constexpr int32_t kSheetMargins = 200;
// How much wider than the paper a borderless page is laid out.
constexpr int32_t kTrimExtraWidth = 94;

// All lengths are dots at 300 dpi. A custom size uses the first row; other sizes pick theirs by
// the last digit of the page size's value, so rows and PaperVariant must change together.
struct VariantLayout {
  int32_t bin_ID;
  POINT growth;  // from the paper's size to the print area
  int32_t top_margin;
  // This and ex_option take effect only through MakeBorderless, which runs for the rows that have
  // KVCG_EX_TB.
  int32_t top_skip = 0;
  uint32_t ex_option = 0;
};

// In the order of PaperVariant.
constexpr VariantLayout kLayouts[] = {
    {kRollBin, {-2 * kMargin, -2 * kMargin}, kMargin},
    {kBannerBin, {-2 * kMargin, -2 * kMargin}, kMargin},
    {kSheetBin, {-2 * kMargin, -kSheetMargins}, kMargin},
    {kBoardBin, {-2 * kMargin, -kSheetMargins}, kMargin},
    {kBorderlessRollBin, {2 * kMargin, 0}, 0, kMargin, KVCG_EX_TB},
    {kBorderlessBannerBin, {2 * kMargin, 0}, 0, 0, KVCG_EX_TB | KVCG_EX_BR},
    {kBorderlessSheetBin, {2 * kMargin, -kSheetMargins}, kMargin, 2 * kMargin, KVCG_EX_TB},
};

POINT operator+(POINT a, POINT b) { return {a.x + b.x, a.y + b.y}; }

// Scales 300 dpi dots to the source resolution, so the media type must have been applied first;
// with a resolution of zero every size would collapse to zero. The cast cuts off the fraction, and
// a caller that wants the nearest dot passes 0.5.
POINT ToSourceDots(POINT dots, const PRTSTRUCT3& prt, double rounding = 0) {
  const auto scale = [&](int32_t value, int32_t dpi) {
    return static_cast<int32_t>(value * (static_cast<float>(dpi) / kPaperDpi) + rounding);
  };
  return {scale(dots.x, prt.src_resolution.x), scale(dots.y, prt.src_resolution.y)};
}

// Fails on a value without a row in the table, which includes kNoChoice.
bool ww_check_and_set_MediaType(const Settings& settings, PrintParameters& parameters) {
  const MediaRow* row = resource_select_from(TableResourceParameter, settings.media_type);
  if (row == nullptr) return false;
  PRTSTRUCT3& prt = parameters.prt;
  prt.media_type = row->media_type();
  prt.src_resolution = row->pass.src_resolution;
  prt.prt_resolution = row->pass.prt_resolution;
  // ORed, not assigned, to keep the KVCG_MW_Q3 that ww_InitPrintParam set.
  prt.mw_type |= row->pass.mw_type;
  prt.bit_p_color = row->pass.bit_p_color;
  prt.ex_option = (prt.ex_option & ~KVCG_EX_CB) | KVCG_EX_DM | KVCG_EX_BS;
  parameters.ht.halftone_type = kDispersedDither;
  return true;
}

// Without a choice the defaults of ww_InitPrintParam stand, which are RGB.
bool ww_check_and_set_ColorModel(const Settings& settings, PrintParameters& parameters) {
  if (settings.color_model == kNoChoice) return true;
  PRTSTRUCT3& prt = parameters.prt;
  const bool rgb = settings.color_model == kColorModelRgb;
  prt.src_format = rgb ? kPixelRgb : kPixelGray;
  prt.prt_format = rgb || (prt.ex_option & KVCG_EX_CB) ? kPrtFormatOfMode : kPrtFormatMono;
  prt.lut_format = prt.prt_format;
  return true;
}

// Clears the bit that the media type has just set, so it has to run after that handler. No choice
// counts as off.
bool ww_check_and_set_HighSpeed(const Settings& settings, PrintParameters& parameters) {
  if (settings.high_speed != kHighSpeedOn) parameters.prt.mw_type &= ~KVCG_MW_HS;
  return true;
}

// Gray overrides whatever mode was chosen. For RGB the mode is an index from 0 to 2 into the
// array, and without one the correction stays as it was.
bool ww_check_and_set_Mode(const Settings& settings, PrintParameters& parameters) {
  constexpr int32_t kCorrectionOfMode[] = {kCorrectionNone, kCorrectionPhoto,
                                           kCorrectionExtendedRgb};
  if (settings.color_model == kColorModelGray) {
    parameters.ht.color_correction = kCorrectionNone;
  } else if (settings.color_model == kColorModelRgb && settings.mode != kNoChoice) {
    parameters.ht.color_correction = kCorrectionOfMode[settings.mode];
  }
  return true;
}

// These offsets are the same number of dots at every source resolution.
void MakeBorderless(const VariantLayout& layout, PrintParameters& parameters) {
  PRTSTRUCT3& prt = parameters.prt;
  // Replaces the area that the caller scaled: here the growth is added unscaled to a paper size
  // already in source dots. At 600 dpi a paper 4960 dots wide gets an area of 5030, not 5100.
  prt.src_print_area = prt.src_print_area_ex = prt.src_paper_size + layout.growth;
  prt.ex_option |= layout.ex_option;
  prt.trim_left_margin = kMargin;
  parameters.page.top_skip = layout.top_skip;
  parameters.page.page_width = prt.src_paper_size.x + 2 * kMargin;
  parameters.page.page_height = prt.src_paper_size.y + 2 * kMargin;

  // The trim width starts from the paper, not the print area: 94 extra dots against 70 make it 24
  // dots wider than that area.
  const POINT area{prt.src_paper_size.x + kTrimExtraWidth, prt.src_print_area.y};
  parameters.trim_info = MakeOwned<TRIMINFO>(FilterHeap(), TRIMINFO{1, area, area, {0, 0}});
  // The core's structure only borrows the pointer; trim_info owns the block and must outlive its
  // use.
  prt.lpTrimInfo = parameters.trim_info.get();
}

// A page size is ten times the paper's key plus the variant, so 123 would mean paper 12 in variant
// 3, the board layout. As an example of the sizes, 2480 x 3508 on a roll loses 70 dots each way
// and prints 2410 x 3438, or 4820 x 6876 with a 600 dpi source.
bool ww_check_and_set_PageSize(const Settings& settings, PrintParameters& parameters) {
  const bool custom = settings.page_size == kCustomPaper;
  const PaperRow* paper =
      resource_select_from(TablePaperSize, custom ? kCustomPaper : settings.page_size / 10);
  if (paper == nullptr) return false;
  const VariantLayout& layout = kLayouts[custom ? 0 : settings.page_size % 10];
  const POINT size = custom ? settings.custom_size : paper->size;

  PRTSTRUCT3& prt = parameters.prt;
  prt.bin_ID = layout.bin_ID;
  prt.paper_ID = paper->key;
  prt.src_paper_size = ToSourceDots(size, prt);
  prt.src_margin = ToSourceDots({0, layout.top_margin}, prt);
  prt.src_print_area = prt.src_print_area_ex =
      ToSourceDots(size + layout.growth, prt, prt.ex_option & KVCG_EX_KV ? 0 : 0.5);

  // Computed again without rounding: the page attributes are always cut off to whole dots,
  // whatever KVCG_EX_KV says about the area above.
  const POINT printed = ToSourceDots(size + layout.growth, prt);
  parameters.page.page_width = parameters.page.print_width = printed.x;
  parameters.page.page_height = parameters.page.print_height = printed.y;
  // Has to come last, as it overwrites the print area and the page's width and height set above.
  // The print_width and print_height set here remain.
  if (layout.ex_option & KVCG_EX_TB) MakeBorderless(layout, parameters);
  return true;
}

bool ww_check_and_set_AutoCut(const Settings& settings, PrintParameters& parameters) {
  PRTSTRUCT3& prt = parameters.prt;
  if (settings.auto_cut == kNoChoice || settings.auto_cut == kAutoCutOff) {
    prt.ex_option &= ~KVCG_EX_AC;
    return true;
  }
  prt.ex_option |= KVCG_EX_AC;
  // A normal cut needs only the flag. Of the other values, single gives one cut and anything else
  // two.
  if (settings.auto_cut != kAutoCutNormal) {
    const int16_t cuts = settings.auto_cut == kAutoCutSingle ? CUTCMD_ONECUT : CUTCMD_TWOCUT;
    parameters.cut_cmd = MakeOwned<CUTCMD>(FilterHeap(), CUTCMD{1, cuts, 0, 0});
    prt.lpCutCmdData = parameters.cut_cmd.get();
  }
  return true;
}

bool ww_check_and_set_InkDensity(const Settings& settings, PrintParameters& parameters) {
  // The block is missing if its allocation failed in ww_InitPrintParam. The density is a
  // percentage, so 80 gives four fifths of kFullDuty.
  if (settings.ink_density != kNoChoice && parameters.media_opt) {
    parameters.media_opt->duty = settings.ink_density * kFullDuty / 100;
  }
  return true;
}

// The order matters: the page size is scaled to the resolution that the media type sets.
constexpr bool (*ww_ParamHandlers[])(const Settings&, PrintParameters&) = {
    ww_check_and_set_MediaType,  ww_check_and_set_ColorModel, ww_check_and_set_HighSpeed,
    ww_check_and_set_Mode,       ww_check_and_set_PageSize,   ww_check_and_set_AutoCut,
    ww_check_and_set_InkDensity,
};

}  // namespace

void ww_InitPrintParam(PrintParameters& parameters) {
  // Also releases the media, trim and cut blocks of an earlier job and clears the page attributes,
  // which is why FrontEnd::OpenJob saves those first.
  parameters = {};

  PRTSTRUCT3& prt = parameters.prt;
  prt.version = PRTSTRUCT3_VERSION;
  prt.src_format = kPixelRgb;
  prt.prt_format = prt.lut_format = kPrtFormatOfMode;
  prt.num_copy = 1;
  prt.mw_type = KVCG_MW_Q3;
  prt.head_ID = -1;

  parameters.ht.version = 3;
  parameters.ht.gamma = 220;

  // Does not throw when memory runs out: lpMediaOpt stays null, and FrontEnd checks that before it
  // converts anything. The block comes zero-filled, so only fields with other values are set.
  if (auto* media = static_cast<MEDIAOPT*>(kvcg_malloc(sizeof(MEDIAOPT)))) {
    media->version = MEDIAOPT_VERSION;
    media->field = MEDIAOPT_DUTY;
    media->duty = kFullDuty;
    parameters.media_opt = {media, HeapDeleter{&FilterHeap()}};
    prt.lpMediaOpt = media;
  }
}

// Clears the borrowed pointers before their owners free the blocks, so prt never points at freed
// memory. Calling it twice does no harm.
void ww_FreePrintParam(PrintParameters& parameters) {
  parameters.prt.lpMediaOpt = nullptr;
  parameters.prt.lpTrimInfo = nullptr;
  parameters.prt.lpCutCmdData = nullptr;
  parameters.media_opt.reset();
  parameters.trim_info.reset();
  parameters.cut_cmd.reset();
}

bool ApplySettings(const Settings& settings, PrintParameters& parameters) {
  // Stops at the first handler that refuses, leaving the changes of the earlier ones in
  // `parameters`.
  return std::ranges::all_of(ww_ParamHandlers,
                             [&](auto apply) { return apply(settings, parameters); });
}

}  // namespace kvcg::frontend
