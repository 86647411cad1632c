/*
 * Turns a band's ink quantities into dots, one line, halftone colour and head pass at a time.
 * Creation gives each colour a mode; the level tables and matrices must be set next, and the
 * error-diffusion kernels are built from those tables. For each line the data shift is consulted
 * first, then the banding curves for the nozzles it names, and only then are the colours
 * halftoned. Dot counts gather in the shared state across bands until they are read, which clears
 * them.
 */
#include "engine/halftone/binarize_every_color.h"

#include <algorithm>
#include <climits>

#include "engine/data/error_slot.h"

namespace kvcg {
namespace {

// One call of the binariser.
class BandBinarizer {
 public:
  // Everything is held by reference or pointer for the length of one band call, so results such as
  // counts and diffused errors land in the caller's state.
  BandBinarizer(BinarizeEveryColor& state, IntermediateData& band, RandNum& random,
                const DotLines& dots, const QRSL2LutMGZTData* gray_lut)
      : m_state(state),
        m_colors(state.colors),
        m_band(band),
        m_random(random),
        m_dots(dots),
        m_gray_lut(gray_lut) {}

  // `line` is the row within the band and `y` the output line. The order matters: AskForCurves
  // reads the head counts and nozzles that the data shift has just settled for y, and Levels later
  // applies the curves fetched there.
  void BinarizeLine(int line, int y) {
    DQMDataShiftGetCorrection(m_state.data_shift, y);
    AskForCurves(y);
    for (int color = 0; color < DQMGetHalftoneColorNum(m_colors); ++color) {
      BinarizeColor(line, y, color);
    }
  }

  bool any_dot() const { return m_any_dot; }

 private:
  using LevelSpan = std::span<const uint32_t>;

  ColorCvtMode mode() const { return DQMGetBnrzDitheMode(m_state.dither); }

  // Later code relies on this range without checking again: the count bounds the loop that fills
  // `pairs`, and heads - 1 becomes the table kind in Levels.
  int HeadCount(int y, int ink) const {
    const int heads = DQMGetUseHeadNum(m_state.data_shift, y, ink);
    Require(heads >= 1 && heads <= kMaxHeadPasses);
    return heads;
  }

  // Gathers one pair of ink code and nozzle per LUT ink and head pass, then requests all the
  // curves of the line at once. Four inks with two passes each make 8 pairs.
  void AskForCurves(int y) {
    std::array<BRSCORES_INK_POSITION, kMaxBrsPairs> pairs;
    size_t count = 0;
    for (int ink = 0; ink < DQMGetLutColorNum(m_colors); ++ink) {
      const int code = DQMGetOutputColorCode(m_colors, ink);
      Require(code >= 0);
      for (int head = 0, heads = HeadCount(y, ink); head < heads; ++head) {
        pairs[count++] = {code, DQMGetUseNozzleNumber(m_state.data_shift, y, ink, head)};
      }
    }
    DQMBrsGetCorrection(m_state.runtime_sml, std::span(pairs).first(count));
  }

  // Three numberings meet here. `color`, the halftone index, selects the mode, the kernel, the dot
  // line and the counter; `code` selects the level table; `ink`, the output order, selects the
  // matrix and the data shift's answers. Mixing them up would pair an ink with another's data.
  void BinarizeColor(int line, int y, int color) {
    const int code = DQMGetHalftoneColorCode(m_colors, color);
    const int ink = DQMGetOutputColorOrder(m_colors, code);
    // Only as many inks as the LUT has were given a head pass and a curve.
    Require(ink >= 0 && ink < DQMGetLutColorNum(m_colors));
    const DthMatrix* matrix = DQMGetDthDataSingleInfo(m_state.runtime_dither, y, ink);
    const DthOffset* offset = DQMGetDthOffDataSingleInfo(m_state.runtime_dither, y, ink);
    Require(matrix != nullptr && offset != nullptr);

    // A monochrome photo has one grey plane; each colour's table holds its LUT.
    const int plane = mode() == ColorCvtMode::kMGZT ? 0 : DQMGetLutColorOrder(m_colors, code);
    const uint8_t* inks8 = DQMGetInkQuantityBuf(m_band, plane, line);
    const uint16_t* inks16 = DQMGetInkQuantityBuf16(m_band, plane, line);
    // An instance that halftones one ink of many spends nothing on the tables of the others.
    const bool carried = inks8 != nullptr || inks16 != nullptr;
    const WrittenArea area = DQMGetWrittenArea(m_band);
    std::optional<BinarizeHybridED>& hybrid = m_state.hybrid[color];

    // Each pass has its own dot line, nozzle and rate, and starts from zeroed counts, so that
    // adding them to the counter below never adds an earlier pass twice.
    const int heads = HeadCount(y, ink);
    for (int head = 0; head < heads; ++head) {
      DotCounts counts{};
      const int position = DQMGetUseNozzleNumber(m_state.data_shift, y, ink, head);
      const int rate = DQMGetUseSmlRate(m_state.data_shift, y, ink, head);
      const LinePass pass{.dots = m_dots.At(head, line, color, DQMGetHalftoneColorNum(m_colors)),
                          .counts = counts,
                          .start = area.start,
                          .length = area.length,
                          .matrix = *matrix,
                          .offset = *offset,
                          .levels = carried ? Levels(code, heads, position, rate) : LevelSpan(),
                          .position = position};
      // When the band does not carry the plane, neither dither kernel runs and the counts stay
      // zero. The error-diffusing kernel is still called, with a null ink pointer.
      if (m_state.modes[color] == BinarizeMode::kDither) {
        if (inks16 != nullptr) DQMBinarizeDither16bit(m_state.dither, pass, inks16);
        if (inks8 != nullptr) DQMBinarizeDither(m_state.dither, pass, inks8);
      } else {
        // Every mode but kDither arrives here, so a colour in kNone, which never gets a kernel, is
        // refused at its first pass. The kernel takes 8-bit quantities, hence the element size of
        // 1.
        Require(hybrid.has_value() && DQMGetInkElementSize(m_band) == 1);
        // The kernel learns the number of passes before the error buffer of one of them is
        // fetched.
        DQMSwitchHybridEDErrorBuff(*hybrid, heads);
        DQMBinarizeHybridED(*hybrid, pass, inks8,
                            DQMGetHybridEDErrorBuffer(*hybrid, m_random, y, head));
      }
      DQMAddDotCounter(m_state.dot_counter, counts, color);
      // Entry 0 is left out: a pass whose counts are non-zero only there leaves the flag as it
      // was. Once set by any colour or line, the flag stays set for the whole call.
      m_any_dot |= std::any_of(counts.begin() + 1, counts.end(), [](uint32_t n) { return n != 0; });
    }
    // Recorded after the loop, so that every pass of this line fetches its error buffer while the
    // kernel still holds the earlier position.
    if (hybrid) DQMSetHybridEDVPostion(*hybrid, y);
  }

  // Every pixel is halftoned with the table of intent 0, so that of intent 1 is not built.
  LevelSpan Levels(int code, int heads, int position, int rate) {
    RuntimeSml& sml = m_state.runtime_sml;
    const SmlSource source{.intent = 0, .kind = heads - 1};
    DQMPrepareEveryLineSml(sml, source);
    DQMCorrectBrs(sml, code, position);
    const SmlTable& table =
        DQMGetRnrzSmlTable(sml, code, source, rate, mode(), m_gray_lut, m_colors);
    // The minimum is that of the 2-bit format whatever bit depth was configured.
    Require(table.rate_count() >= DotFormat<2>::kLevels);
    return std::span(table.rates).first(table.rate_count());
  }

  BinarizeEveryColor& m_state;
  const ClrMgr& m_colors;
  IntermediateData& m_band;
  RandNum& m_random;
  const DotLines& m_dots;
  const QRSL2LutMGZTData* m_gray_lut;
  bool m_any_dot = false;
};

}  // namespace

BinarizeEveryColor DQMCreateBinarizeEveryColor(const DQM_HALFTONE_INFO& halftone, ColorCvtMode mode,
                                               int element_size, const ClrMgr& colors) {
  // Checked up front because DQMGetBinarizeMode answers an unknown type with kNone rather than an
  // error, which would only surface when a band is binarised.
  Require(DQMCheckHtType(halftone.ht_type) && DQMGetHalftoneColorNum(colors) > 0);
  BinarizeEveryColor binarizer{
      .modes = {},
      .dither = DQMCreateBinarizeDither(mode, element_size, halftone.bit_per_color),
      .hybrid = {},
      .runtime_dither = DQMCreateRuntimeDither(),
      .runtime_sml = DQMCreateRuntimeSml(),
      .colors = colors,
      .data_shift = DQMCreateDataShift(),
      .dot_counter = DQMCreateCountDot()};
  binarizer.runtime_sml.byte_quantities = element_size == 1;
  for (int color = 0; color < DQMGetHalftoneColorNum(colors); ++color) {
    binarizer.modes[color] = DQMGetBinarizeMode(halftone.output_type, halftone.ht_type, color);
  }
  return binarizer;
}

void DQMSetBinarizeEveryColorData(BinarizeEveryColor& binarizer, QRSL2Data& data) {
  const QRSL2DthDataMgr* matrices = DQMGetDthDataMgr(data, 0);
  QRSL2SmlDataMgr* fallback = DQMGetSmlDataMgr(data, 0, 0);
  // Both are checked before the binariser is touched. The fallback has to exist because it stands
  // in wherever an intent has no table manager.
  Require(matrices != nullptr && fallback != nullptr);
  DQMSetDthMgr(binarizer.runtime_dither, *matrices);

  for (int intent = 0; intent < kMaxIntents; ++intent) {
    Require(DQMCheckCoordinationSml(data, intent));
    // Starts afresh for each intent, then carries forward through the kinds. If intent 1 has a
    // manager for kind 0 only, its kind 1 reuses that one; if it has one for kind 1 only, its kind
    // 0 takes the fallback from intent 0.
    QRSL2SmlDataMgr* manager = fallback;
    for (int kind = 0; kind < kSmlKinds; ++kind) {
      if (QRSL2SmlDataMgr* own = DQMGetSmlDataMgr(data, intent, kind)) manager = own;
      DQMSetSmlData(binarizer.runtime_sml, *manager, {intent, kind},
                    DQMGetBnrzDitheMode(binarizer.dither), binarizer.colors);
    }
  }
}

// Earlier kernels are dropped first. A colour may end up without a kernel as long as another gets
// one, but it is then refused when it is reset or binarised. With plain dithering no colour
// qualifies, so the call is refused.
void DQMCreateBinarizeEveryColorHybridED(BinarizeEveryColor& binarizer,
                                         const DQM_HALFTONE_INFO& halftone,
                                         const IntermediateData& band, RandNum& random,
                                         Heap& heap) {
  binarizer.hybrid = {};
  bool any = false;
  for (int color = 0; color < DQMGetHalftoneColorNum(binarizer.colors); ++color) {
    if (binarizer.modes[color] != BinarizeMode::kHybridED) continue;
    const int code = DQMGetHalftoneColorCode(binarizer.colors, color);
    const auto table = [&](int intent, int kind) {
      return DQMGetRnrzOrgSmlTable(binarizer.runtime_sml, code, {intent, kind}, binarizer.colors);
    };
    binarizer.hybrid[color] = DQMCreateBinarizeHybridED(
        halftone, DQMGetBnrzDitheMode(binarizer.dither), code,
        {table(0, 0), table(0, 1), table(1, 0), table(1, 1)}, band, random, heap);
    any |= binarizer.hybrid[color].has_value();
  }
  Require(any);
}

void DQMSetBnrzEvrClrSwitchPos(BinarizeEveryColor& binarizer, SwitchList list, SwitchPosMode mode,
                               Heap& heap) {
  if (mode == SwitchPosMode::kReplace) return DQMResetDthSwitchInfo(binarizer.runtime_dither, list);
  // Shifted passes would take the matrix of the wrong area.
  Require(!DQMIsDataShiftCorrection(binarizer.data_shift) || list == nullptr || list[0] == 0);
  // Only a new page's list reaches this point; kReplace has already returned and needs no heap.
  DQMCreatDthSwitchInfo(binarizer.runtime_dither, list, heap);
}

// Needs the kernels to exist already: a diffusing colour without one is refused. Dithered colours
// carry no error from line to line and are passed over.
void DQMResetErrorBufferBinarizeEveryColor(BinarizeEveryColor& binarizer, RandNum& random) {
  for (int color = 0; color < kMaxOutputInks; ++color) {
    if (binarizer.modes[color] != BinarizeMode::kHybridED) continue;
    Require(binarizer.hybrid[color].has_value());
    DQMSetHybridEDErrorBuffInitialValue(*binarizer.hybrid[color], random, 0);
  }
}

bool DQMBinarizeEveryColor(BinarizeEveryColor& binarizer, IntermediateData& band, RandNum& random,
                           const DotLines& dots, int y, const QRSL2LutMGZTData* gray_lut) {
  Require(dots.lines != nullptr && (dots.line_count == 1 || dots.line_count == 2));
  // Keeps y + line from overflowing; with two lines, y may be at most INT_MAX - 1.
  Require(y <= INT_MAX - (dots.line_count - 1));
  BandBinarizer call(binarizer, band, random, dots, gray_lut);
  for (int line = 0; line < dots.line_count; ++line) call.BinarizeLine(line, y + line);
  return call.any_dot();
}

// Values are laid out by ink, then size, so size 2 of ink 2 is at index 3 * 2 + 2 = 8, and four
// inks fill 12 values.
int DQMGetBnrzEvrClrDotCounter(BinarizeEveryColor& binarizer, std::span<uint64_t> counts) {
  const ClrMgr& colors = binarizer.colors;
  const int values = kCountedDotSizes * DQMGetRealOutputColorNum(colors);
  Require(values > 0 && values <= std::ssize(counts));
  for (int color = 0; color < DQMGetRealOutputColorNum(colors); ++color) {
    const int sizes =
        DQMGetOutputDotNum(colors, DQMGetOutputColorOrderByHalftoneIndex(colors, color));
    Require(sizes == 1 || sizes == 3 || sizes == 5);
    const DotTotals& totals = DQMGetDotCounter(binarizer.dot_counter, color);
    for (int size = 0; size < kCountedDotSizes; ++size) {
      // An ink with one dot size reports it first and then two zeros; one with five sizes reports
      // only its first three.
      counts[kCountedDotSizes * color + size] = size < sizes ? totals[size] : 0;
    }
  }
  // Cleared only after every check has passed, so a refused reading loses no counts.
  DQMClearDotCounter(binarizer.dot_counter);
  return values;
}

bool DQMGetBnrzEvrClrUsingUBECTable(const BinarizeEveryColor& binarizer) {
  // Entries past the colours in use keep their initial mode and must not sway the answer. The
  // range is not empty, since creation refuses a colour count of zero.
  const auto modes = std::span(binarizer.modes).first(DQMGetHalftoneColorNum(binarizer.colors));
  return std::all_of(modes.begin(), modes.end(),
                     [](BinarizeMode mode) { return mode == BinarizeMode::kUBEC; });
}

}  // namespace kvcg
