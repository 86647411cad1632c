/*
 * Plays the printer for a generator instance: it holds resource blocks and measurement files,
 * serves them through callbacks, and reads curves back out of the finished tables by byte offset.
 * Generate passes the host as callback context, so resource requests return to GetResource, which
 * hands out copies from blocks. Changing head ratios or the duty limit ends in StoreSections,
 * which generates again and files the products as resources. The allocation counters are static
 * and shared by all hosts; the constructor resets the countdown, and the destructor expects no
 * block to be left.
 */
#include "tests/calibration/host.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/block_length.h"
#include "platform/byte_reader.h"
#include "tests/support/data.h"
#include "tools/resource/engine_blocks.h"

namespace kvcg::test {
namespace {

// The countdown fails one request: with allocations_left at 2, two calls succeed, the third
// returns null and leaves -1, and later calls succeed again.
void* Allocate(size_t count, size_t size) {
  if (Host::allocations_left-- == 0) return nullptr;
  ++Host::live_blocks;
  return calloc(count, size);
}

void Release(void* block) {
  --Host::live_blocks;
  free(block);
}

// The kind that the generator names with each resource, and that a host may file it under.
int32_t KindOf(int32_t id) {
  using namespace tools;
  if (id >= Host::kFirstInkDotSizes && id < Host::kFirstInkDotSizes + 256) return 10000;
  const std::map<int32_t, int32_t> kinds = {
      {Host::kIndex, 0},         {Host::kDotSizes, 1},
      {kRasterIndexBlock, 2000}, {Host::kRasterDuty, 2001},
      {Host::kHeadRatios, 2002}, {kRasterMicroBlock, 2003},
      {kImsIndexBlock, 3000},    {Host::kImsDuty, 3001},
      {kImsMicroBlock, 3002},    {Host::kRasterSection, 10001},
      {Host::kImsSection, 10002}};
  const auto found = kinds.find(id);
  return found == kinds.end() ? -1 : found->second;
}

// The copy comes from Allocate, so a fetch can fail by the countdown, and its block counts as live
// until the release callback gets it back.
void* GetResource(void* context, uint32_t* size, int32_t id, int32_t kind) {
  Host& host = *static_cast<Host*>(context);
  ++host.fetches;
  const auto found = host.blocks.find(id);
  // A known id asked for under the wrong kind fails just as a missing block does.
  if (found == host.blocks.end() || kind != KindOf(id)) return nullptr;
  *size = found->second.size();
  auto* copy = static_cast<uint8_t*>(Allocate(*size, 1));
  if (copy != nullptr) std::copy(found->second.begin(), found->second.end(), copy);
  return copy;
}

// The generator asks with selector 1 for an ink's dot-size tables, of kind 10000.
int32_t InkDotSizesId(void*, int32_t selector, int32_t ink, int32_t kind) {
  return selector == 1 && kind == 10000 ? Host::kFirstInkDotSizes + ink : -1;
}

constexpr char kIndexText[] =
    "//1\r\n\r\n"
    "SMB-ID Micro Halftone media H-RES V-RES DocType subType OUT_BIT cDbG0 cDbG255 mDbg0 "
    "mDbg255\r\n"
    "12 other dither plain 1440 720 photo 5 2 100 100 100 100\r\n"
    "11 weave-one dither glossy 1440 720 photo 5 2 100 100 200 100\r\n"
    "//\r\ndither\r\n2 plain glossy\r\na b c d photo\r\na b c d photo\r\n";

// The reader is passed by value, so the caller's position does not move.
Curve ReadCurve(ByteReader in) {
  Curve curve(256);
  for (int& value : curve) value = in.U16();
  return curve;
}

}  // namespace

// The rounding of the large share falls into the rest, which keeps the sum exact. Level 100 gives
// large 627 and rest 973, so the rates are 1946, 973 and 627; weighted 10, 20 and 40 they equal
// 486.5 + 486.5 + 627 = 1600 large dots.
int Host::Rate(int dot, int level) {
  const int large = 16 * level * level / 255;
  const int rest = 16 * level - large;
  return std::array{2 * rest, rest, large}[dot];
}

Host::Host()
    : raster_file(WriteRasterMeasurements(RasterFile())),
      ims_file(WriteImsMeasurements(ImsFile())),
      callbacks{Allocate,
                Release,
                memcpy,
                memset,
                memcmp,
                strcpy,
                strcmp,
                strncmp,
                strlen,
                atoi,
                GetResource,
                InkDotSizesId,
                [](void*, void* block) { Release(block); },
                this} {
  using namespace tools;
  allocations_left = INT32_MAX;
  // Listed ahead of kMode and different only in its unit, so a lookup that ignored the unit would
  // stop at the wrong entry.
  CDG_PRINT_MODE_INFO other = kMode;
  other.unit = 7;
  blocks[kIndex] = ToVector(AsBytes(kIndexText));
  blocks[kRasterIndexBlock] =
      WriteRasterIndex({{other, 1, 1}, {kMode, kRasterDuty, kHeadRatios}}, {0, 100, 255});
  blocks[kImsIndexBlock] = WriteImsIndex({{other, 1}, {kMode, kImsDuty}});
  // Both names begin "weave-one" in the index text; the raster tests look up curves under the base
  // and values of the longer one.
  blocks[kRasterMicroBlock] = blocks[kImsMicroBlock] =
      WriteMicroTable({{"weave", 1, {1}}, {"weave-on", kMicroBase, kMicroValues}});
  // Written directly, because SetHeadRatios would generate sections before the duty tables exist.
  // SetDutyLimit comes last and stores them once everything is in place.
  blocks[kHeadRatios] = WriteHeadRatios(EvenHeads());
  SetDotSizes(PlainDotSizes());
  SetDutyLimit(60, 80, 0);
}

Host::~Host() { EXPECT_EQ(live_blocks, 0); }

// The same rates go into two places, a block for each ink and the joint kDotSizes block. The
// stored sections are not generated again here.
void Host::SetDotSizes(const tools::InkDotSizeSpec& spec) {
  const auto rates = [&](int gradation) {
    std::vector<int> row;
    while (row.size() < spec.weights.size()) row.push_back(spec.rate(row.size(), gradation));
    return row;
  };
  std::vector<tools::DotSizeInk> inks;
  for (const uint8_t ink : kInks) {
    inks.push_back({ink, spec.weights, rates});
    blocks[kFirstInkDotSizes + ink] = WriteInkDotSizes(spec);
  }
  blocks[kDotSizes] = DotSizeBlock(inks, spec.gradations);
}

void Host::SetHeadRatios(const tools::HeadRatioSpec& spec) {
  blocks[kHeadRatios] = WriteHeadRatios(spec);
  StoreSections();
}

void Host::SetDutyLimit(uint8_t start, uint8_t knee, uint8_t limit) {
  std::vector<tools::DutyEntry> entries;
  for (const uint8_t ink : kInks) entries.push_back({ink, start, knee, limit});
  blocks[kRasterDuty] = blocks[kImsDuty] = WriteDutyTable(entries);
  StoreSections();
}

// A product starts with its resource id; that and the next four bytes are cut off before the rest
// is filed. An empty product leaves the section stored earlier in place.
void Host::StoreSections() {
  for (const uint32_t generation_mode : {CDG_GENERATE_RC_SLUT, CDG_GENERATE_IMS_SLUT}) {
    const Block section = Generate(generation_mode).product;
    if (!section.empty())
      blocks[ByteReader(section).I32()].assign(section.begin() + 8, section.end());
  }
}

Generated Host::Generate(uint32_t generation_mode, CDG_MODE language) {
  const BlockLengthNote id_length(id_block);
  const CDG_RC_PARAM raster{mode, sample_form, 360, raster_file.data(),
                            static_cast<int32_t>(raster_file.size())};
  const CDG_IMS_PARAM ims{mode, static_cast<uint32_t>(head_in_use.size()), head_in_use.data(),
                          ims_file.data(), static_cast<int32_t>(ims_file.size())};
  const CDG_CID_PARAM ids{mode, id_block.empty() ? nullptr : id_block.data()};
  // Indexed by generation_mode - 1, so the mode must lie between 1 and 5.
  const void* const parameters[] = {&raster, &mode, &ims, &mode, &ids};

  CDG_HANDLE handle = nullptr;
  Generated result{CDG_CreateInstance(&handle, &callbacks), {}};
  if (result.code != 0) return result;
  result.code =
      CDG_GenerateData(handle, language, generation_mode, parameters[generation_mode - 1]);
  const void* data = nullptr;
  uint32_t size = 0;
  // Data must be available exactly when generation succeeded.
  EXPECT_EQ(CDG_GetData(handle, &data, &size), result.code == 0 ? 0u : 1u);
  // Copied out before the instance that supplied the data is deleted.
  result.product = ToVector({static_cast<const uint8_t*>(data), size});
  CDG_DeleteInstance(handle);
  return result;
}

tools::HeadRatioSpec EvenHeads(std::array<uint32_t, 3> rows, int row_pitch) {
  tools::HeadRatioSpec spec;
  spec.inks = Host::kInks;
  spec.rows = rows;
  spec.row_pitch = row_pitch;
  spec.percent = [](int, int, int, int) { return 50; };
  return spec;
}

tools::InkDotSizeSpec PlainDotSizes() {
  tools::InkDotSizeSpec spec;
  spec.weights = Host::kDotWeights;
  spec.rate = Host::Rate;
  return spec;
}

tools::RasterMeasurements RasterFile(tools::Measure measure) {
  tools::RasterMeasurements file;
  // Not in the order of kInks, and the mode's base and dot values are not first either, so a curve
  // has to be found by its codes.
  file.inks = {3, 0, 2, 1};
  file.bases = {8, Host::kMicroBase};
  file.micros = {20, 22, 21};
  file.measure = std::move(measure);
  return file;
}

tools::ImsMeasurements ImsFile(tools::Measure measure) {
  tools::ImsMeasurements file;
  file.inks = {3, 0, 2, 1};
  file.bases = {8, Host::kMicroBase};
  file.micros = {20, 22, 21};
  file.levels = {{255}, {85, 170, 255}, {128, 255}};
  file.measure = std::move(measure);
  return file;
}

// The directory holds pairs of offset and ink, with offsets counted from the start of the block.
// An ink that is not listed gives an empty curve.
Curve CalibrationCurve(const Block& table, uint8_t ink) {
  const ByteReader block(table);
  EXPECT_EQ(block.At(0).U32(), table.size());
  ByteReader directory = block.At(32);
  for (uint32_t left = block.At(24).U32(); left > 0; --left) {
    const uint32_t offset = directory.U32();
    if (directory.U32() == ink) return ReadCurve(block.At(offset));
  }
  return {};
}

// Fits the 16-bit form only. Curves lie raster by raster with the inks side by side: with four
// inks, raster 2 and position 1 is curve 9, 4608 bytes into the samples.
Curve BandingCurve(const Block& table, size_t raster, size_t ink_position) {
  const ByteReader block(table);
  const size_t curve = raster * block.At(33).U16() + ink_position;
  return ReadCurve(block.At(block.At(29).U32() + 512 * curve));
}

std::array<uint32_t, 3> BandingZones(const Block& table) {
  ByteReader in = ByteReader(table).At(13);
  // A braced list is evaluated from left to right, so the three reads keep the order of the zones.
  return {in.U32(), in.U32(), in.U32()};
}

}  // namespace kvcg::test
