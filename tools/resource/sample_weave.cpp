#include "tools/resource/sample_weave.h"

#include <numeric>

namespace kvcg::tools {
namespace {

constexpr int kShortestPage = 8;
constexpr int kBandingCorrection = 0x8000;

// By engine ink code. A light ink is its full one plus 0x10.
WeaveInks Inks() {
  WeaveInks table;
  table.colors = {0x00, 0x02, 0x01, 0x04, 0x12, 0x11, 0x14, 0x10, 0x07,
                  0x08, 0x09, 0x30, 0x40, 0x60, 0x0A, 0x0B, 0x0C};
  table.inks.resize(table.colors.size());
  std::iota(table.inks.begin(), table.inks.end(), 0);
  return table;
}

// The body starts above the page and stops 22 to 28 rasters before its end. Four passes, a raster
// apart, print what is left.
WeaveModeBlock Mode() {
  return {.origin = 28,
          .second_flags = kBandingCorrection,
          .layers = {{.kind = 1, .end = -23},
                     {.kind = 2, .start = -22, .end = -19, .feeds = {1}},
                     {.kind = 5}}};
}

WeaveSource Source(int source) {
  return {.source = source,
          .head_top_base = -28,
          .minimum_length = kShortestPage,
          .switching_method = 0};
}

}  // namespace

WeaveModel SampleWeaveModel() {
  WeaveUnit unit;
  unit.id = kSampleWeaveUnit;
  unit.sources = {Source(1), Source(3)};
  unit.colors = Inks().colors;
  return {.table = Inks(), .units = {unit}, .modes = {Mode()}};
}

DirectMode SampleDirectMode() { return {.lines_per_band = 32, .run_length = -3, .table = Inks()}; }

void AddSampleWeaveResources(ResourceWriter& file) {
  file.Add(ResourceWriter::kWeaveType, kWeaveResourceId,
           PackWeaveResource(WriteWeaveResource(SampleWeaveModel())));
  file.Add(ResourceWriter::kWeaveType, kDirectResourceId, WriteDirectMode(SampleDirectMode()));
}

}  // namespace kvcg::tools
