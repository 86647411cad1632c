// The calibration data generator on edited measurement files and resources.
#include <algorithm>

#include "fuzz/support/engine_callbacks.h"
#include "kvcg/cdg.h"
#include "platform/block_length.h"
#include "tools/resource/calibration_blocks.h"
#include "tools/resource/engine_blocks.h"
#include "tools/resource/measurement_files.h"
#include "tools/resource/sample_engine.h"

namespace kvcg::fuzz {
namespace {

using namespace tools;

// The engine finds most of these blocks through the indexes that SampleBlocks writes. The dot
// sizes of single inks are reached through a callback instead, and the two sections hold what
// language 2 generated.
enum BlockNumber {
  kDotSizes = 11,
  kHeadRatios = 2100,
  kDutyLimits = 2200,
  kFirstInkDotSizes = 5000,
  kRasterSection = 0x60001,
  kImsSection = 0x70001,
};

// A table coarser than the head's rows averages them: two rows in each of its rasters.
constexpr struct {
  CDG_MODE language;
  uint32_t product;
  bool averaging = false;
} kSamples[] = {
    {CDG_MODE_QRSL2, CDG_GENERATE_RC_DATA},       {CDG_MODE_QRSL2, CDG_GENERATE_RC_SLUT},
    {CDG_MODE_QRSL2, CDG_GENERATE_IMS_DATA},      {CDG_MODE_QRSL2, CDG_GENERATE_IMS_SLUT},
    {CDG_MODE_QRSL3, CDG_GENERATE_RC_DATA},       {CDG_MODE_QRSL3, CDG_GENERATE_IMS_DATA},
    {CDG_MODE_QRSL3, CDG_GENERATE_CID_DATA},      {CDG_MODE_QRSL2, CDG_GENERATE_RC_DATA, true},
    {CDG_MODE_QRSL3, CDG_GENERATE_RC_DATA, true},
};
constexpr int32_t kTableResolution = 300;
// Half the other resolution, so each raster of the table is twice as high.
constexpr int32_t kAveragingTableResolution = 150;

// The index blocks list this same mode, so the unedited request matches an entry, and an edit of a
// field can make it miss.
constexpr CDG_PRINT_MODE_INFO kMode{1, 1, 0, 0, 3, 600, 600, 2, 1};
const Block kInks = {0, 1, 2, 3};
const std::vector<int> kWeights = {35, 70, 120};

// Everything that a generation reads.
struct Material {
  Blocks blocks;
  Block raster_file;
  Block ims_file;
  Block printer_id = {' ', 5, 0xFF, 0x10, 0x31, 0x40, 0x50};
};

// Edits the request, runs one generation in an instance of its own and returns a copy of the
// product, which is empty when the generation failed. It also makes the sections that
// SampleMaterial needs.
Block Generate(Material& material, CDG_MODE language, uint32_t product, int32_t table_resolution,
               Edits& edits) {
  CDG_PRINT_MODE_INFO mode = kMode;
  KVCG_VARY(mode.output_type, 0, 3);
  KVCG_VARY(mode.media_type);
  KVCG_VARY(mode.color_correction);
  KVCG_VARY(mode.halftone_type);
  KVCG_VARY(mode.v_resolution);
  KVCG_VARY(mode.output_bits);
  KVCG_VARY(mode.unit);
  const auto size = [](const Block& file) { return static_cast<int32_t>(file.size()); };
  CDG_RC_PARAM raster{mode, CDG_SAMPLES_16BIT, table_resolution, material.raster_file.data(),
                      size(material.raster_file)};
  KVCG_VARY(raster.sample_form, CDG_SAMPLES_8BIT);
  KVCG_VARY(raster.table_resolution, 1, 150, 600);
  const Block heads = edits.Edited("mode.heads", Block{1, 1, 0, 0});
  // The count is taken from the edited block, so the two agree even when an edit changes its
  // length.
  const CDG_IMS_PARAM ims{mode, static_cast<uint32_t>(heads.size()), heads.data(),
                          material.ims_file.data(), size(material.ims_file)};
  const BlockLengthNote id_length(material.printer_id);
  const CDG_CID_PARAM ids{mode, material.printer_id.data()};
  // Indexed by the product's code, which counts from 1: code 3 takes &ims. The order of this list
  // must follow the codes.
  const void* const parameters[] = {&raster, &mode, &ims, &mode, &ids};

  auto callbacks = EngineCallbacks<CDG_CALLBACK_FUNC>(material.blocks);
  // Even inks take block 5000 and odd ones 5001, so the four inks cover both forms that
  // InkDotSizes writes.
  callbacks.get_resource_id = [](void*, int32_t, int32_t ink, int32_t) {
    return kFirstInkDotSizes + ink % 2;
  };
  CDG_HANDLE handle;
  Check(CDG_CreateInstance(&handle, &callbacks) == CDG_OK, "an instance");
  const uint32_t code = CDG_GenerateData(handle, language, product, parameters[product - 1]);
  const void* data = nullptr;
  uint32_t length = 0;
  // The rule under test: data can be had exactly when the generation succeeded. A failure on both
  // sides is a valid outcome.
  Check((CDG_GetData(handle, &data, &length) == CDG_OK) == (code == CDG_OK), "a product or a code");
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The bytes are copied while the instance that supplied them still exists. After a failure this
  // is an empty range from a null pointer.
  Block result(bytes, bytes + length);
  CDG_DeleteInstance(handle);
  return result;
}

// With tables of factors and of changed positions, or with lines in their place.
Block InkDotSizes(bool tables) {
  InkDotSizeSpec spec;
  spec.weights = kWeights;
  spec.rate = [](int dot, int level) { return SampleDotRates(2, level)[dot]; };
  spec.id_offsets = {{0, 1}, {2, 2}, {3, 1}};
  // The two forms differ in the width of the offsets as well, so both widths get read.
  spec.id_offset_width = tables ? 1 : 2;
  spec.coefficients.assign(3, tables ? EvenGrid(256) : std::vector{0, 0, 128, 192});
  // Gives 256 positions from 0 to 255 * 128 = 32640. Without tables the loop doesn't run and the
  // list stays empty.
  for (int level = 0; tables && level < 256; ++level) spec.change.push_back(level * 128);
  return WriteInkDotSizes(spec);
}

Blocks SampleBlocks(const std::array<uint32_t, 3>& head_rows) {
  IndexMode index_mode;
  index_mode.sml = kDotSizes;
  std::vector<DotSizeInk> dot_sizes;
  std::vector<DutyEntry> limits;
  for (const uint8_t ink : kInks) {
    dot_sizes.push_back({ink, kWeights, [](int level) { return SampleDotRates(2, level); }});
    // The last value grows with the ink: 0, 30, 60 and 90.
    limits.push_back({ink, 60, 80, static_cast<uint8_t>(30 * ink)});
  }
  HeadRatioSpec ratios;
  ratios.inks = kInks;
  ratios.rows = head_rows;
  ratios.row_pitch = 2;
  // Rows 0 to 3 get 20, 40, 60 and 80, and from row 4 on the value stays at 90.
  ratios.percent = [](int, int, int row, int) { return std::min(20 + 20 * row, 90); };
  // The entry that the index mode names comes second, so a search has to pass over another one
  // first.
  const Block micros = WriteMicroTable({{"other", 1, {1}}, {index_mode.micro, 9, {21, 22}}});
  return {
      {kSampleIndex, IndexBlock({index_mode})},
      {kDotSizes, DotSizeBlock(dot_sizes)},
      {kRasterIndexBlock, WriteRasterIndex({{kMode, kDutyLimits, kHeadRatios}}, {0, 100, 255})},
      {kImsIndexBlock, WriteImsIndex({{kMode, kDutyLimits}})},
      {kRasterMicroBlock, micros},
      {kImsMicroBlock, micros},
      {kHeadRatios, WriteHeadRatios(ratios)},
      {kDutyLimits, WriteDutyTable(limits)},
      {kFirstInkDotSizes, InkDotSizes(true)},
      {kFirstInkDotSizes + 1, InkDotSizes(false)},
  };
}

template <class File>
File Measurements() {
  File file;
  file.inks = kInks;
  file.bases = {8, 9};
  // The reverse of the order in the micro table, {21, 22}, so position alone doesn't match them
  // up.
  file.micros = {22, 21};
  // A straight line whose slope depends on the ink: ink 2 at level 100 measures 16 * 100 = 1600.
  file.measure = [](const MeasuredCurve& curve, int level) { return (14 + curve.ink) * level; };
  return file;
}

// Writes the blocks and measurement files, then runs language 2 on them without edits, to get the
// two sections that the language 3 samples read.
Material SampleMaterial(const std::array<uint32_t, 3>& head_rows) {
  auto raster = Measurements<RasterMeasurements>();
  raster.levels = {0, 128, 255};
  auto ims = Measurements<ImsMeasurements>();
  ims.levels = {{255}, {85, 170, 255}};
  ims.passes = 2;
  ims.weights = {{0b01, {1, 0}}, {0b11, {1, 2}}};
  Material material{SampleBlocks(head_rows), WriteRasterMeasurements(raster),
                    WriteImsMeasurements(ims)};

  // Language 3 reads what language 2 makes: each section, less its id and size.
  Edits none({});
  for (const int product : {CDG_GENERATE_RC_SLUT, CDG_GENERATE_IMS_SLUT}) {
    const Block section = Generate(material, CDG_MODE_QRSL2, product, kTableResolution, none);
    // A sample that language 2 can't process stops here, instead of leaving language 3 with an
    // empty section.
    Check(!section.empty(), "a section");
    // The first 8 bytes are the id and size that the stored block does without.
    material.blocks[product == CDG_GENERATE_RC_SLUT ? kRasterSection : kImsSection].assign(
        section.begin() + 8, section.end());
  }
  return material;
}

}  // namespace

int SampleCount() { return std::size(kSamples); }

bool Run(int sample, Edits& edits) {
  const auto& [language, product, averaging] = kSamples[sample];
  // Built once, on the first call, since each one takes two generations. They stay constant, and
  // every run edits copies of them.
  static const Material kMaterials[] = {SampleMaterial({1, 2, 1}), SampleMaterial({2, 2, 2})};
  // The flag serves as the index: false picks the head rows {1, 2, 1}, true {2, 2, 2}.
  const Material& unedited = kMaterials[averaging];
  Material material{{},
                    edits.Edited("raster_file", unedited.raster_file),
                    edits.Edited("ims_file", unedited.ims_file),
                    edits.Edited("printer_id", unedited.printer_id)};
  // Leaves out one block, to try a resource that isn't there. The default of -1 matches no number,
  // so every block is kept.
  const int64_t missing =
      edits.Value("mode.missing_block", -1,
                  {kSampleIndex, kDotSizes, kHeadRatios, kDutyLimits, 2000, 2991, 3000, 3991,
                   kFirstInkDotSizes, kRasterSection, kImsSection});
  for (const auto& [number, block] : unedited.blocks) {
    if (number == missing) continue;
    // Each block is edited under a name of its own, such as "block2100", so an edit is tied to the
    // number and not to the order.
    material.blocks[number] = edits.Edited("block" + std::to_string(number), block);
  }
  const int32_t resolution = averaging ? kAveragingTableResolution : kTableResolution;
  return !Generate(material, language, product, resolution, edits).empty();
}

}  // namespace kvcg::fuzz
