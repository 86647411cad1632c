// The colour and halftone engine on edited blocks, records, values and bands.
#include <algorithm>
#include <list>

#include "engine/data/ink_tables.h"
#include "fuzz/support/engine_callbacks.h"
#include "kvcg/brs.h"
#include "kvcg/dqm.h"
#include "platform/block_length.h"
#include "platform/byte_writer.h"
#include "tools/resource/engine_blocks.h"
#include "tools/resource/sample_engine.h"

namespace kvcg::fuzz {
namespace {

using namespace tools;
using Ints = std::vector<int>;

// Keys of the blocks map. Index() and the switch block refer to other blocks by these same
// numbers, so a block has to be stored under the number that they name.
enum BlockNumber {
  kIndex = 0,
  kLut = 10,
  kSecondLut,
  kDotSizes = 20,
  kRates,
  kMatrix = 30,
  kUnitBlocks,
  kSwitch,
  kOffsets,
  kConfig = 991,
};

enum InkSet {
  kCmyk = 1,
  kSixInks = 3,
  kWithClear = 7,
  kSplitSizes = 11,
  kWithWhite = 34,
  kTwelveInks = 38
};

// What a sample has beyond the plainest job.
enum Extra {
  // Each extra is one bit. Describe() toggles every bit up to kLastExtra, so a new extra takes the
  // next power of two and kLastExtra has to move with it.
  kSecondIntent = 0x1,
  kUserColors = 0x2,
  kCorrections = 0x4,  // printer identifiers, a calibration table and duties
  kWhitePrint = 0x8,
  kHalved = 0x10,
  kBanding = 0x20,
  kSwitching = 0x40,
  kPhoto = 0x80,
  kAdjusted = 0x100,
  kTextEdges = 0x200,  // black edges of text are redrawn; needs halved pixels and two bits a dot
  kLastExtra = kTextEdges,
};

struct Sample {
  int input_type;
  int output_type;
  int ht_type;
  int flags;
  int extras;
};

constexpr int kRgb = DQM_INPUT_RGB;
// Run() prints bands only when this flag is left after the edits; otherwise a sample ends with the
// queries.
constexpr int kDots = DQM_CREATE_QRSL2;

// The columns follow Sample: input, output, halftone type, creation flags and extras. The position
// in the array is the sample number.
constexpr Sample kSamples[] = {
    {kRgb, DQM_OUTPUT_MONO, DQM_HT_DITHER, kDots, 0},
    {kRgb, DQM_OUTPUT_MONO, DQM_HT_HYBRID, kDots | DQM_CREATE_SLUT, kCorrections | kSwitching},
    {kRgb, kCmyk, DQM_HT_DITHER, kDots, kSecondIntent | kUserColors | kAdjusted},
    {kRgb, kCmyk, DQM_HT_ERROR_DIFFUSION, kDots, kHalved},
    {kRgb, kSixInks, DQM_HT_DITHER, kDots, kPhoto | kBanding | kAdjusted},
    {kRgb, kWithWhite, DQM_HT_DITHER, kDots, kWhitePrint},
    {kRgb, kSplitSizes, DQM_HT_DITHER, kDots, kCorrections},
    {kRgb, kCmyk, DQM_HT_DITHER, DQM_CREATE_SLUT, kCorrections | kSwitching},
    {kRgb, kCmyk, DQM_HT_DITHER, DQM_CREATE_SLUT, kPhoto},
    {kRgb, kSixInks, DQM_HT_DITHER, DQM_CREATE_RH, kPhoto},
    {kRgb, kCmyk, DQM_HT_HYBRID, DQM_CREATE_RH, 0},
    {DQM_INPUT_CMYK, kCmyk, DQM_HT_DITHER, kDots, 0},
    {DQM_INPUT_INKS + 4, kCmyk, DQM_HT_HYBRID, kDots, kCorrections | kBanding | kSwitching},
    {DQM_INPUT_INKS + 7, kWithClear, DQM_HT_ERROR_DIFFUSION, kDots, 0},
    {DQM_INPUT_INKS + 12, kTwelveInks, DQM_HT_DITHER, kDots, 0},
    {kRgb, kCmyk, DQM_HT_DITHER, kDots, kHalved | kTextEdges},
};

constexpr int kWidth = 70;
constexpr int kWidest = 600;
constexpr int kLongestStep = 16;
// Goes both into option.intchg_intent_type and into the second mode of the index block, and the
// two have to match for the second intent to be found.
constexpr int kSecondDocType = 6;
constexpr int kSplitBits = 0x22;

// A missing row yields a single ink 0 instead of an empty list, so the blocks built from it still
// have one ink.
Ints InksOf(const InkRow* row) { return row ? Ints(row->begin(), row->end()) : Ints{0}; }

// The header is padded to 128 bytes and 256 two-byte levels follow, 640 bytes in all, which is the
// sum written first. The levels rise in steps of 15 up to 3825.
Block CalibrationTable() {
  ByteWriter out;
  out.U32(128 + 512).U32(0).U32(400).U32(0).U32(256).U32(DQM_MAX_INKS).U32(1).U32(0);
  out.U32(128).U32(0).PadTo(128);
  for (int level = 0; level < 256; ++level) out.U16(15 * level);
  return out.Release();
}

// Five bytes of header, then 256 two-byte levels in steps of 16, the last of them 4080.
Block ReductionCurves() {
  ByteWriter out;
  out.U8(1).U16(256).U8(2).U8(12);
  for (int level = 0; level < 256; ++level) out.U16(16 * level);
  return out.Release();
}

// The edits name the records by these fields.
struct Job {
  Job(const Sample& sample, Edits& edits) : sample(sample), edits(edits) {}
  // Runs whatever Create() returned, with handle still null if nothing was stored there. The
  // members are destroyed after this body, so the instance goes before the blocks it was given.
  ~Job() { DQM_DeleteInstance(handle); }

  // The order matters: Describe() settles flags, image and halftone, which the options and blocks
  // are then built from, and the blocks must exist before Create() hands out callbacks to them. A
  // refused creation, value or start ends the run with false.
  bool Run() {
    Describe();
    ChooseOptions();
    WriteBlocks();
    if (!Create() || !SetValues() || DQM_StartJob(handle) != 0) return false;
    Query();
    return (flags & kDots) == 0 || Print();
  }

  // Looks at the extras after the toggles, not at those of the sample.
  bool Has(Extra extra) const { return (extras & extra) != 0; }

  void Describe() {
    extras = sample.extras;
    // Ten toggles, from 1 to 0x200. Each one flips its bit, so an edit can take an extra away from
    // a sample as well as add it.
    for (int bit = 1; bit <= kLastExtra; bit *= 2) {
      if (edits.Flag("extras.toggle" + std::to_string(bit))) extras ^= bit;
    }
    flags = sample.flags;
    edits.Vary("halftone.flags", flags, {0, 1, 2, 3, 4, 5});

    image = {sample.input_type, 1, 1, Has(kSecondIntent), kWidth};
    KVCG_VARY(image.input_type, 3, 4, 101, 104, 105, 106, 107, 108, 109, 110, 111, 112);
    KVCG_VARY(image.element_size, 2);
    // These three size the caller's own lines.
    image.pixel_offset = edits.Between("image.pixel_offset", 1, -1, kLongestStep);
    // Unedited this is 1 with a second intent and 0 without. At 0 the intent lines in PrintBand()
    // are one byte long, since all pixels share that byte.
    image.intent_offset =
        edits.Between("image.intent_offset", image.intent_offset, -1, kLongestStep);
    image.h_size_max = edits.Between("image.h_size_max", kWidth, -1, kWidest);

    // The starting values follow the extras, and the edits after them have the last word. Index(),
    // Lut() and DotSizes() read this record rather than the sample, so they follow the edited
    // values.
    halftone = {sample.output_type,
                1,
                Has(kPhoto) ? DQM_INTENT_MGZT : 0,
                0,
                sample.ht_type,
                600,
                600,
                sample.output_type == kSplitSizes ? kSplitBits : 2,
                0,
                Has(kHalved) ? DQM_EXPANSION_HALF : 1,
                1};
    KVCG_VARY(halftone.output_type, 0, 1, 2, 3, 4, 7, 9, 10, 11, 16, 18, 20, 24, 25, 26, 28, 34, 35,
              38, 44, 51);
    KVCG_VARY(halftone.intent_type, -1, 7);
    KVCG_VARY(halftone.ht_type, 3, 5, 6);
    KVCG_VARY(halftone.h_resolution, 360, 720, 1200, 1440, 2880);
    KVCG_VARY(halftone.v_resolution, 360, 720, 1200, 1440);
    KVCG_VARY(halftone.bit_per_color, 1, 2, 0x12, kSplitBits, 0x32, 0x42);
    KVCG_VARY(halftone.ht_sub_type);
    KVCG_VARY(halftone.h_expansion, 2, 4, 8, DQM_EXPANSION_HALF);
    KVCG_VARY(halftone.v_expansion, 2, 4);
  }

  // A block that stays, with its length known to the library, until the job ends.
  const void* Keep(std::string_view name, Bytes block) {
    // The length note is made from the stored element, and both lists leave their elements in
    // place as they grow. With vectors, a later Keep() could move a block away from its note.
    const Block& kept = kept_blocks.emplace_back(edits.Edited(name, block));
    kept_lengths.emplace_back(kept);
    return kept.data();
  }

  void ChooseOptions() {
    // Comes first, because the lines below change single members of the record that it fills.
    DQM_GetDefaultValue(&option);
    if (Has(kAdjusted) && Has(kPhoto)) option.mgzt_adjust = {20, -30, 180, 5, -5, 10, -10, -20, 1};
    if (Has(kAdjusted) && !Has(kPhoto)) option.color_adjust = {180, 10, -10, 20, 5, 0, -5};
    if (Has(kSecondIntent)) option.intchg_intent_type = kSecondDocType;
    if (Has(kUserColors)) {
      option.user_spec_color = Keep("user_colors", Block{4, 0, 2, 0, 1, 2, 3, 4, 5, 6, 7, 8});
    }
    if (Has(kCorrections)) {
      option.printer_id = Keep("printer_id", Block{' ', 5, 0, 0x80, 0x20, 0x60, 0x80});
      option.calib_table = Keep("calibration_table", CalibrationTable());
      option.multi_duty[0] = 900;
    }
    KVCG_VARY(option.color_adjust.gamma, 50, 300);
    KVCG_VARY(option.color_adjust.brightness, -50, 50);
    KVCG_VARY(option.color_adjust.contrast, -50, 50);
    KVCG_VARY(option.color_adjust.saturation, -50, 50);
    KVCG_VARY(option.color_adjust.r_strength, -50, 50);
    KVCG_VARY(option.mgzt_adjust.circle_x, -75, 75);
    KVCG_VARY(option.mgzt_adjust.circle_y, -75, 75);
    KVCG_VARY(option.mgzt_adjust.mono_gamma, 50, 300);
    KVCG_VARY(option.mgzt_adjust.mono_brightness, -25, 25);
    KVCG_VARY(option.mgzt_adjust.mono_contrast, -25, 25);
    KVCG_VARY(option.mgzt_adjust.shadow_tonality, -25, 25);
    KVCG_VARY(option.mgzt_adjust.highlight_tonality, -25, 25);
    KVCG_VARY(option.mgzt_adjust.max_od, -50);
    KVCG_VARY(option.mgzt_adjust.highlight_point, 1);
    KVCG_VARY(option.clear_flag, 1, 2, 3, 4, 5, 6);
    KVCG_VARY(option.intchg_clear_flag, 1, 2, 3, 4, 5, 6);
    // Index() keeps writing kSecondDocType for its second mode, so an edit here can ask for an
    // intent that the index does not list.
    KVCG_VARY(option.intchg_intent_type, 0, kSecondDocType, 7);
    edits.VaryEach("option.multi_duty", std::span(option.multi_duty, 3), {0, 512, 4096});
    // A factor of 0, the unedited value, skips the call and leaves the duty factor as it was.
    if (const int64_t factor = edits.Value("option.duty_factor", 0, {128, 700, 8192})) {
      DQM_SetDutyFactorValue(&option, static_cast<int32_t>(factor));
    }
  }

  // The blocks are written for the job as it has been edited, so that they still fit it.
  void WriteBlocks() {
    const auto add = [&](int number, const char* name, const Block& block) {
      blocks[number] = edits.Edited(name, block);
    };
    add(kIndex, "index", Index());
    const Block lut = Lut();
    add(kLut, "lut", lut);
    if (Has(kSecondIntent)) add(kSecondLut, "lut.second", lut);
    add(kDotSizes, "dot_sizes", DotSizes());

    const int side = (flags & DQM_CREATE_RH) != 0 ? 32 : 8;
    // The width is rounded down to a multiple of 4, 39 to 36 for instance, so that the 4 by 4 unit
    // blocks divide it evenly.
    Thresholds matrix{edits.Between("shape.matrix_width", side, 4, 40) / 4 * 4, 8, {}};
    // 811 and 4080 share no divisor, so no threshold repeats within the 320 entries of the largest
    // matrix: 0, 811, 1622 and so on, with entry 6 wrapping to 786. All values are below 4096 and
    // so fit the packed form of 12 bits too.
    for (int i = 0; i < matrix.width * matrix.height; ++i) matrix.values.push_back(i * 811 % 4080);
    add(kMatrix, "matrix", MatrixDitherBlock(matrix, edits.Flag("shape.packed_matrix") ? 12 : 16));
    add(kUnitBlocks, "unit_blocks", UnitBlockDitherBlock(matrix, 4, 4));
    add(kOffsets, "offsets", DitherOffsetBlock({DQM_MAX_INKS, {1, 4, 1, 0, 1, 0}}));
    if (Has(kSwitching)) {
      // Every ink uses the plain matrix in the first set and the unit blocks in the second.
      add(kSwitch, "switch",
          DitherSwitchBlock({Ints(DQM_MAX_INKS, kMatrix), Ints(DQM_MAX_INKS, kUnitBlocks)}));
    }
    if (Has(kCorrections)) {
      const std::array line = {0, 0, 255, 255};
      add(kRates, "rates", RateBlock({{0, {line, line, line}}, {2, {line, {}, line}}}));
      const CorrectionMode mode{
          halftone.output_type, halftone.bit_per_color, "MW", "", {12, {0, 3}}};
      add(kConfig, "config", ConfigBlock({mode}, 1 + edits.Flag("shape.wide_config")));
    }
    // No block has the number -1, so nothing is removed without an edit. This has to come last, or
    // a later add would put the block back.
    blocks.erase(edits.Value("shape.missing_block", -1,
                             {kIndex, kLut, kDotSizes, kRates, kMatrix, kOffsets, kConfig}));
  }

  Block Index() {
    const bool unit_blocks = (flags & DQM_CREATE_RH) != 0 || edits.Flag("shape.unit_blocks");
    // An edited intent or halftone type can lie outside what is written here: -1 becomes 0. The
    // switch block takes precedence over the choice between unit blocks and matrix, because it
    // names both of them itself.
    IndexMode mode{.doc_type = std::clamp(halftone.intent_type, 0, 20),
                   .halftone = std::clamp(halftone.ht_type, 0, 20),
                   .h_resolution = halftone.h_resolution,
                   .v_resolution = halftone.v_resolution,
                   .bits = halftone.bit_per_color,
                   .lut = kLut,
                   .sml = kDotSizes,
                   .dither = Has(kSwitching) ? kSwitch
                             : unit_blocks   ? kUnitBlocks
                                             : kMatrix,
                   .dither_offset = kOffsets,
                   .second_sml = edits.Flag("shape.second_dot_sizes") ? kDotSizes : -1,
                   .rate = Has(kCorrections) ? kRates : -1};
    std::vector<IndexMode> modes = {mode};
    // The first mode has already been copied into the list, so it can be reused here: the second
    // differs only in its document type and table. It is added under the same condition as the
    // block kSecondLut.
    mode.doc_type = kSecondDocType;
    mode.lut = kSecondLut;
    if (Has(kSecondIntent)) modes.push_back(mode);
    return IndexBlock(modes);
  }

  Block Lut() {
    const Ints inks = InksOf(DQMGetLutTable(halftone.output_type));
    // Turns a colour into one amount per ink: 255 gives 0 and 0 gives 127. With more inks than
    // components the components repeat, so ink 3 of an RGB job follows red again.
    const auto separate = [&](const Ints& color) {
      Ints amounts(inks.size());
      for (size_t i = 0; i < inks.size(); ++i) amounts[i] = (255 - color[i % color.size()]) / 2;
      return amounts;
    };
    const auto photo = [&](const Ints& gray) { return Ints(inks.size(), (255 - gray[0]) * 100); };
    const int dimension = image.input_type == DQM_INPUT_CMYK ? 4 : 3;
    const bool exported = (flags & DQM_CREATE_RH) != 0;
    // A table for export has 17 points along each axis; others stay small, with 2 to 5.
    const Ints grid = EvenGrid(exported ? 17 : edits.Between("shape.grid", 2, 2, 5));
    // DotSizes() asks for the same name with the same default and range.
    const Ints gammas = {edits.Between("shape.double_gamma", 100, -1, 400), 100};
    std::vector<Block> chunks = {
        ValueChunk("cdbg", gammas), ValueChunk("mdbg", gammas), ValueChunk("gama", {220}),
        MonoLutChunk(grid, [](const Ints& gray) { return Ints{255 - gray[0]}; }),
        ColorLutChunk(dimension, inks, grid, separate)};
    if (edits.Flag("shape.gray_axis")) chunks.push_back(GrayLutChunk(inks, grid, 220, separate));
    // Tests the edited intent rather than the extra, so the photo chunks come and go with the
    // intent that the index lists.
    if (halftone.intent_type == DQM_INTENT_MGZT) {
      chunks.insert(chunks.end(),
                    {InkLimitChunk(700), ToningChunk(30), PhotoLutChunk(inks, 220, photo)});
    }
    return LutBlock(chunks);
  }

  Block DotSizes() {
    const InkRow* split = DQMGetSpecialDotTable(halftone.output_type, halftone.bit_per_color);
    // The low four bits decide: 1 means one dot size, anything else three. 0x12 thus counts as 2
    // and gets three.
    const int plain_count = (halftone.bit_per_color & 0xF) == 1 ? 1 : 3;
    std::vector<DotSizeInk> inks;
    for (const int code : InksOf(DQMGetBaseOutputTable(halftone.output_type))) {
      // The number of inks so far is the position of the current one, so this has to be read
      // before push_back.
      const int count = split ? split->begin()[inks.size()] : plain_count;
      Ints weights;
      for (int dot = 1; dot <= count; ++dot) weights.push_back(20 * dot);
      inks.push_back({code,
                      weights,
                      [count](int level) { return Ints(count, 16 * level / count); },
                      {edits.Between("shape.double_gamma", 100, -1, 400), 100}});
    }
    return DotSizeBlock(inks);
  }

  bool Create() {
    const auto callbacks = EngineCallbacks<DQM_CALLBACK_FUNC>(blocks);
    signed char codes[DQM_MAX_INKS];
    // Made for the call itself; neither its result nor the codes are used.
    DQM_GetOutputColorOrderRough(halftone.output_type, codes, &callbacks);
    return DQM_CreateInstanceEx(&handle, &image, &halftone, &option, &callbacks, flags) == 0;
  }

  bool Set(int key, const void* value) { return DQM_SetValue(handle, key, value) == 0; }

  bool SetValues() {
    constexpr int kUnset = -1;
    constexpr int kTextEdgesOn = 3;
    // The refusals are collected in taken, so one refused value does not keep the following ones
    // from being tried. Run() then stops before the job starts.
    bool taken = !Has(kWhitePrint) || SetWhitePrint();
    for (const int key :
         {DQM_KEY_REDUCTION_METHOD, DQM_KEY_TEXT_ENHANCE, DQM_KEY_UNDER_WHITE,
          DQM_KEY_PATTERN_DITHER_0, DQM_KEY_PATTERN_DITHER_1, DQM_KEY_DUTY_0, DQM_KEY_DUTY_1}) {
      const int unedited = key == DQM_KEY_TEXT_ENHANCE && Has(kTextEdges) ? kTextEdgesOn : kUnset;
      const auto number =
          static_cast<int32_t>(edits.Value("value." + std::to_string(key), unedited, {1, 3, 200}));
      // A whole array, with the number in the first two places and zeros behind, so that a key
      // with one value per ink has enough to read.
      const int32_t value[DQM_MAX_INKS] = {number, number};
      if (number != kUnset) taken &= Set(key, value);
    }
    for (const int key : {DQM_KEY_ADDITIONAL_LUT_0, DQM_KEY_ADDITIONAL_LUT_1}) {
      const Block inks(edits.Between("value." + std::to_string(key), 0, 0, 48), 200);
      const DQM_ADDITIONAL_LUT lut{static_cast<int32_t>(inks.size()), inks.data()};
      if (!inks.empty()) taken &= Set(key, &lut);
    }
    return taken;
  }

  bool SetWhitePrint() {
    const auto output = static_cast<int32_t>(edits.Value("white.output", 2, {0, 1}));
    DQM_WPRINT_WHITE_INFO white{{4096, 2048}, {200 << 12, 100 << 12}, 250 << 12, 10 << 12, 2};
    KVCG_VARY(white.weight[0], 8 << 12);
    KVCG_VARY(white.cap[0], 255 << 12);
    KVCG_VARY(white.total, 255 << 12);
    KVCG_VARY(white.minimum);
    KVCG_VARY(white.scale, 16);
    // The record holds only a pointer to the curves, which is why they go through Keep() and last
    // as long as the job.
    DQM_WPRINT_REDUCTION_INFO reduction{
        3, {250, 240, 230}, {100, 120, 140}, 0, 0, 0, Keep("white.curves", ReductionCurves())};
    edits.VaryEach("white.level", reduction.level, {255});
    edits.VaryEach("white.threshold", reduction.threshold, {255});
    edits.Vary("white.curve", reduction.white_curve);
    // Sent in this order, stopping at the first refusal. Leaving out the reduction on request
    // counts as success.
    return Set(DQM_KEY_WPRINT_OUTPUT, &output) && Set(DQM_KEY_WPRINT_WHITE, &white) &&
           (edits.Flag("white.unreduced") || Set(DQM_KEY_WPRINT_REDUCTION, &reduction));
  }

  // Asks for every table, whether or not the flags had it created. Refusals are normal here and
  // change no result; what comes back is followed only after a call that returned 0.
  void Query() {
    uint8_t* tables;
    int32_t length;
    if (DQM_GetSlut(handle, &tables, &length) == 0) Touch(tables, length);
    int32_t lut[2], inks[2][DQM_MAX_INKS];
    DQM_GetDoubleGamma(handle, &lut[0], &lut[1], inks[0], inks[1]);

    uint32_t size;
    const DQM_RH_DATA* all;
    const DQM_RH_LUT_DATA* luts;
    const DQM_RH_DITHER_DATA* dither;
    const DQM_RH_UBEC_DATA* unit_blocks;
    DQM_GetRHData(handle, &all, &size);
    for (int kind = 0; kind < 3; ++kind) DQM_GetRHLutData(handle, &luts, &size, kind);
    DQM_GetRHUBECData(handle, &unit_blocks, &size, 0);
    if (DQM_GetRHDitherData(handle, &dither, &size, 0) != 0) return;
    for (int i = 0; i < dither->matrix_count; ++i) {
      // Two bytes for each threshold: a mask of 32 by 8 has 512.
      Touch(dither->mask[i], 2 * dither->width[i] * dither->height[i]);
    }
  }

  // Curves as steep as a table can store them, that change from line to line.
  static uint32_t AnswerCurves(void* context, BRSCORES_GET_CORRECTION_INFO* request) {
    const auto* curves = static_cast<const uint32_t*>(context);
    for (int i = 0; i < request->Count; ++i) {
      // Every third position gets no curve. The unsigned 3 keeps the remainder from 0 to 2 for a
      // 32-bit position below 0 as well.
      const uint32_t choice = request->Pairs[i].VPos % 3u;
      request->Curves[i] = choice < 2 ? curves + choice : nullptr;
    }
    return 0;
  }

  bool Print() {
    std::array<uint32_t, 257> curves;
    const int slope = edits.Between("band.slope", 15, 0, 255);
    // There are 257 entries because the second curve starts one entry later and still needs 256.
    // At the steepest slope, 255, the last entry is 65280, which fits 16 bits. The array must
    // outlive the bands below, as the callback reads it through its context.
    for (uint32_t level = 0; level < curves.size(); ++level) curves[level] = level * slope;
    const DQM_BRS_FUNC banding{AnswerCurves, curves.data()};
    if (Has(kBanding) && DQM_SetBRSFunc(handle, &banding) != 0) return false;

    // The first number is a count, 1 with switching and 0 without; the two positions behind it, 2
    // and 4, are where the second and third band start. The count has a range of its own and is
    // left out of the edits that follow.
    int32_t positions[] = {edits.Between("band.switches", Has(kSwitching), -1, 2), 2, 4};
    edits.VaryEach("band.switch", std::span(positions).subspan(1));
    if (DQM_StartPage(handle, positions) != 0) return false;
    int32_t y = static_cast<int32_t>(edits.Value("band.y", 0));
    bool printed = true;
    // Three bands two lines apart. An edited y can be close to the largest value, and the test
    // ends the loop before adding 2 could overflow.
    for (int band = 0; band < 3 && y < INT32_MAX - 2; ++band, y += 2) printed &= PrintBand(y);
    DQM_ResetSwitchingPos(handle, positions);
    uint32_t counts[3 * DQM_MAX_INKS];
    DQM_GetDotCount(handle, counts, edits.Choice("band.digits", 11));
    return printed;
  }

  // The pointers borrow from lines, which must neither change size nor go away while they are in
  // use.
  template <class Pointer>
  static std::vector<Pointer> Pointers(std::vector<Block>& lines) {
    std::vector<Pointer> pointers;
    for (Block& line : lines) pointers.push_back(line.data());
    return pointers;
  }

  bool PrintBand(int32_t y) {
    constexpr size_t kMostLines = 2 * DQM_MAX_INKS;
    // The last pixel needs one element, not a whole step: 70 pixels with a step of 3 take 69 * 3 +
    // 1 = 208. A width of 0 or below still gives one element.
    const auto line_size = [&](int step) { return std::max(image.h_size_max - 1, 0) * step + 1; };
    std::vector<Block> source, intents;
    for (size_t i = 0; i < kMostLines; ++i) {
      // Text is black on white, in each of the three components of a line alike.
      const size_t pattern = Has(kTextEdges) ? i / 3 : i;
      source.push_back(
          Pixels(line_size(image.pixel_offset) * image.element_size, edits.Seed() + pattern + y));
      if (Has(kTextEdges)) {
        // Makes each value pure black or white: 127 becomes 0 and 128 becomes 255.
        for (uint8_t& value : source.back()) value = value < 128 ? 0 : 255;
      }
      if (i < 2) intents.push_back(Pixels(line_size(image.intent_offset), edits.Seed() - i));
    }
    int32_t dot_bytes[DQM_MAX_INKS] = {}, ink_bytes = 0, start, length;
    DQM_GetOutputBufferSize(handle, dot_bytes);
    DQM_GetInkBufferSize(handle, &ink_bytes);
    // Every line of dots gets the size reported for the first ink. Both sizes start at 0, so if
    // they are not filled in, the lines are empty.
    std::vector<Block> dots(kMostLines, Block(dot_bytes[0])), inks(kMostLines, Block(ink_bytes));

    const auto first = static_cast<int32_t>(edits.Value("band.start", 0));
    // Unedited, the count reaches from the start to the end of the line: a start of 10 leaves 60
    // of 70 pixels. The difference is taken in 64 bits, since the start can be any 32-bit value.
    const auto count =
        static_cast<int32_t>(edits.Value("band.count", int64_t{image.h_size_max} - first));
    const auto lines = static_cast<int32_t>(edits.Value("band.lines", 2, {1}));
    const auto source_lines = Pointers<const void*>(source);
    const auto intent_lines = Pointers<const uint8_t*>(intents);
    // The temporary list of pointers lives until the call returns. The result is dropped, so only
    // the halftoning below decides whether the band counts as printed.
    DQM_ConvertColor(handle, Pointers<uint8_t*>(inks).data(), &start, &length, source_lines.data(),
                     intent_lines.data(), count, first, lines, y);
    return DQM_Halftone(handle, Pointers<uint8_t*>(dots).data(), nullptr, source_lines.data(),
                        intent_lines.data(), count, first, lines, y) == 0;
  }

  const Sample& sample;
  Edits& edits;
  int extras = 0;
  int flags = 0;
  DQM_IMAGE_INFO image{};
  DQM_HALFTONE_INFO halftone{};
  DQM_OPTION_INFO option{};
  Blocks blocks;
  std::list<Block> kept_blocks;
  std::list<BlockLengthNote> kept_lengths;
  DQM_HANDLE handle = nullptr;
};

}  // namespace

int SampleCount() { return std::size(kSamples); }

// The job is a temporary, so its instance is deleted before this returns and nothing is carried
// into the next run.
bool Run(int sample, Edits& edits) { return Job(kSamples[sample], edits).Run(); }

}  // namespace kvcg::fuzz
