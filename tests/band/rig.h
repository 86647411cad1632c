// What surrounds a band processor in a test: a picture to cut into bands, the parts of a job, and
// an output module that keeps the dots.
#pragma once

#include <functional>
#include <optional>

#include "band/band_bitmap.h"
#include "band/brs.h"
#include "band/dqm_dll.h"
#include "band/intent.h"
#include "band/out_module.h"
#include "commands/generator.h"
#include "commands/spooler.h"
#include "printmode/media_options.h"
#include "printmode/resolution_buffer.h"
#include "tests/support/thrown.h"
#include "tools/printer/image.h"

namespace kvcg::test {

// A picture holds ink amounts, so that 0 is paper in every format. Red lacks ink 0, and so on.
using tools::Image;

uint8_t& At(Image& image, int x, int y, int channel);

// Amounts of 0, 85, 170 and 255 inside the boxes; they pass through 2-bit dots unharmed.
Image Blotches(POINT size, int channels, std::initializer_list<RECT> boxes);

// Each pixel comes from where `source` says, or is blank when that is outside the picture.
Image Remap(const Image& image, POINT size, const std::function<POINT(int x, int y)>& source);

// Rows of a picture as a caller hands them in, in buffers without a byte to spare.
class SourceBand {
 public:
  SourceBand(const Image& picture, int top, int bottom, const tagHTINITSTRUCT& setup);

  tagBANDBMP bitmap{};
  RECT band;
  RECT clip{};  // around all that is not blank

 private:
  std::vector<std::vector<uint8_t>> m_planes;
  std::vector<uint8_t*> m_rows;
};

struct Cutting {
  int band_height = 8;
  int frame = 0;
  bool omit_blank_bands = true;
};

// A whole page, in the calls that the job object makes.
void PrintPage(CIntentX& intent, const Image& picture, const tagHTINITSTRUCT& setup,
               Cutting cutting);

class RecordingOutput : public COutModule {
 public:
  ERR_CODE RasterOut(unsigned rows, unsigned start, uint8_t* const* lines,
                     unsigned stride) override;
  ERR_CODE EmptyRasterOut(unsigned rows, unsigned start) override;
  ERR_CODE GetSwitchingPosition(SwitchingPositions& positions) override;
  ERR_CODE GetMinimumLength(int32_t& length) override;
  ERR_CODE SetSkipLength(int32_t rasters) override;

  Image dots;  // as ink amounts, with the skipped top
  int next_raster = 0;
  bool may_overlap = false;
  int minimum_length = 0;
  int switching_raster = 0;  // where the masks change on the page, if above 0
  std::optional<int> skip;
  std::function<ERR_CODE(int raster)> status = [](int) { return 0; };
};

class RecordingGenerator : public CMWCmd {
 public:
  using CMWCmd::CMWCmd;
  void SendVPosCmd(uint32_t rasters) override { fed += rasters; }
  int fed = 0;
};

// A job of `size` source pixels, each of which becomes `ratio` dots. Tests adjust `setup` and
// `page` before they build a processor.
struct Rig {
  Rig(POINT size, int inks, const DqmEntryPoints& engine, POINT ratio = {1, 1});

  std::vector<uint8_t> stream;
  COndelSpooler spooler;
  COndelBuffer buffer;
  CDQMDLL binding;
  RecordingOutput output;
  CMediaOpt media;
  RecordingGenerator generator;
  HTSTRUCT3 page{};
  tagHTINITSTRUCT setup;
};

// Banding correction of a page of `length` printer rows, begun. Its curves differ from raster to
// raster and from ink to ink of the engine's first six, so that a line corrected as another, or not
// at all, shows.
struct StripedBanding {
  explicit StripedBanding(int length);

  CBRSDLL binding{"built in"};
  std::vector<uint8_t> table;
  CBRS brs;
};

}  // namespace kvcg::test
