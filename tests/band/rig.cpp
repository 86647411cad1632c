// Pictures, bands and the recording parts of a job.
#include "tests/band/rig.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>

#include "calibration/formats/banding_table.h"

#include "tests/support/data.h"

namespace kvcg::test {
namespace {

constexpr int kSourceResolution = 300;

// Appends, so successive writes build one byte stream. `stream` must point to a
// `std::vector<uint8_t>`, which is what `Rig` hands the spooler along with this function.
int Collect(void* stream, const uint8_t* bytes, uint32_t length) {
  auto& collected = *static_cast<std::vector<uint8_t>*>(stream);
  collected.insert(collected.end(), bytes, bytes + length);
  return 1;
}

// The components of a format in memory order: an ink's number, or X.
std::string ComponentNames(int format) {
  const std::map<int, std::string> names = {{0, "0"},    {1, "012"},  {2, "210"}, {3, "X012"},
                                            {4, "0123"}, {7, "012X"}, {8, "210X"}};
  // In ASCII ':' and ';' follow '9', so subtracting '0' from a name still gives ink 10 or 11.
  // Format 106 yields "012345"; a format up to 100 that is not in the map throws.
  return format > 100 ? std::string("0123456789:;").substr(0, format - 100) : names.at(format);
}

}  // namespace

// Only the flat index is checked: an `x` past the width lands in the next row rather than
// throwing.
uint8_t& At(Image& image, int x, int y, int channel) {
  return image.pixels.at((y * image.width + x) * image.channels + channel);
}

Image Blotches(POINT size, int channels, std::initializer_list<RECT> boxes) {
  Image image = Image::Filled(size.x, size.y, channels, 0);
  Random random(size.x);
  for (const RECT& box : boxes) {
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) {
        // Multiples of 85 are the scale on which `RecordingOutput::RasterOut` stores its two-bit
        // dot codes. Where boxes overlap, the later one wins.
        for (int c = 0; c < channels; ++c) At(image, x, y, c) = 85 * random.Between(0, 3);
      }
    }
  }
  return image;
}

// `source` maps a result pixel back to the picture pixel it is taken from. Positions outside the
// picture leave the result at 0.
Image Remap(const Image& image, POINT size, const std::function<POINT(int, int)>& source) {
  Image result = Image::Filled(size.x, size.y, image.channels, 0);
  for (int y = 0; y < size.y; ++y) {
    for (int x = 0; x < size.x; ++x) {
      const POINT from = source(x, y);
      if (from.x < 0 || from.x >= image.width || from.y < 0 || from.y >= image.height) continue;
      std::copy_n(&image.Row(from.y)[from.x * image.channels], image.channels,
                  &At(result, x, y, 0));
    }
  }
  return result;
}

// `bottom` is exclusive and must exceed `top`, because the row size is found by dividing by the
// height. The bitmap points into this object's own planes, so it is usable only while the band
// lives.
SourceBand::SourceBand(const Image& picture, int top, int bottom, const tagHTINITSTRUCT& setup)
    : band{0, top, picture.width, bottom} {
  const std::string names = ComponentNames(setup.nPrtFormat);
  const bool inks = setup.nPrtFormat == kPixelCmyk || setup.nPrtFormat > kPixelInks;
  m_planes.resize(setup.bPlanarFormat ? names.size() : 1);
  // Starts inverted so that the first inked pixel sets every edge; a right edge still at 0
  // afterwards means the band is blank.
  RECT used{picture.width, bottom - top, 0, 0};
  for (int y = 0; y < bottom - top; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      for (size_t c = 0; c < names.size(); ++c) {
        const int amount =
            names[c] == 'X' ? 0 : picture.Row(top + y)[x * picture.channels + names[c] - '0'];
        // Picture values are ink amounts, so formats without inks get the complement: amount 0
        // becomes 255. The X filler varies with position.
        const uint8_t value = names[c] == 'X' ? x + y : inks ? amount : 255 - amount;
        // With a single plane the remainder is always 0, which interleaves the components; with
        // one plane per component each gets its own.
        auto& plane = m_planes[c % m_planes.size()];
        // A 16-bit sample repeats its byte, 0x55 becoming 0x5555, so byte order does not matter.
        plane.insert(plane.end(), setup.b16BitColorMode ? 2 : 1, value);
        if (amount == 0) continue;
        used = {std::min(used.left, x), std::min(used.top, y), std::max(used.right, x + 1), y + 1};
      }
    }
  }
  if (used.right > 0) clip = used;
  for (auto& plane : m_planes) {
    // Shrinking may reallocate, so it has to come before the plane's address is taken.
    plane.shrink_to_fit();
    m_rows.push_back(plane.data());
  }
  bitmap.WidthBytes = m_planes[0].size() / (bottom - top);
  bitmap.Bits = setup.bPlanarFormat ? nullptr : m_rows[0];
  bitmap.PlaneBits = setup.bPlanarFormat ? m_rows.data() : nullptr;
}

void PrintPage(CIntentX& intent, const Image& picture, const tagHTINITSTRUCT& setup,
               Cutting cutting) {
  ASSERT_EQ(intent.StartPage(), 0);
  const tagOSDEP3 frame{0, 0, 0, cutting.frame, 0, 0};
  // A band may not start below the page.
  const int last_top = std::min(picture.height - 1, setup.page_length + cutting.frame);
  for (int top = 0; top <= last_top; top += cutting.band_height) {
    SourceBand source(picture, top, std::min(top + cutting.band_height, picture.height), setup);
    if (source.clip.right == 0 && cutting.omit_blank_bands) continue;
    // A blank band that must still be sent gets a clip covering all of it, relative to the band's
    // own top.
    if (source.clip.right == 0) source.clip = {0, 0, picture.width, source.band.bottom - top};
    if (setup.flip_h) intent.GetFlipHBand(&source.bitmap, nullptr, source.band, source.clip);
    ASSERT_EQ(intent.BandOut(source.clip, &source.bitmap, nullptr, source.band, &frame), 0) << top;
  }
  ASSERT_EQ(intent.EmptyPageEndOut(true), 0);
  ASSERT_EQ(intent.EmptyPageEndFlush(false), 0);
  ASSERT_EQ(intent.EndPage(), 0);
}

ERR_CODE RecordingOutput::RasterOut(unsigned rows, unsigned start, uint8_t* const* lines,
                                    unsigned stride) {
  // An error from `status` ends the call before any dot is recorded or `next_raster` moves.
  if (ERR_CODE error = status(start)) return error;
  for (unsigned row = 0; row < rows; ++row) {
    for (int ink = 0; ink < dots.channels; ++ink) {
      for (int x = 0; x < dots.width; ++x) {
        // Four dots share a byte, leftmost in the high bits: x = 5 reads byte 1 shifted right by
        // 4. The inks of a row lie `stride` bytes apart.
        const int code = lines[row][ink * stride + x / 4] >> (6 - x % 4 * 2) & 3;
        At(dots, x, skip.value_or(0) + start + row, ink) = 85 * code;
      }
    }
  }
  return EmptyRasterOut(rows, start);
}

// Also called by `RasterOut`, so blank and printed rasters share one continuity check. After a gap
// is reported, counting resumes from the new position.
ERR_CODE RecordingOutput::EmptyRasterOut(unsigned rows, unsigned start) {
  EXPECT_TRUE(may_overlap || static_cast<int>(start) == next_raster)
      << start << " follows " << next_raster;
  next_raster = start + rows;
  return 0;
}

// Positions count from the skipped top, as the engine's lines do.
ERR_CODE RecordingOutput::GetSwitchingPosition(SwitchingPositions& positions) {
  // With a switching raster of 500 and a skip of 100 the answer is 400. At zero or below,
  // `positions` is left untouched.
  if (switching_raster > 0) positions[0] = switching_raster - skip.value_or(0);
  return 0;
}

ERR_CODE RecordingOutput::GetMinimumLength(int32_t& length) {
  length = minimum_length;
  return 0;
}

ERR_CODE RecordingOutput::SetSkipLength(int32_t rasters) {
  EXPECT_FALSE(skip) << "the skip was settled twice";
  skip = rasters;
  return 0;
}

// `setup` and the spooler hold addresses of this object's members, so a copied or moved rig would
// still point at the old one. A ratio of 2 by 2 gives 600 by 600 printer resolution and a dot
// image twice the size each way.
Rig::Rig(POINT size, int inks, const DqmEntryPoints& engine, POINT ratio)
    : spooler(false, Collect, &stream),
      buffer(inks, 2, 0, size.x, {kSourceResolution, kSourceResolution},
             {kSourceResolution * ratio.x, kSourceResolution * ratio.y}, 2, true),
      binding("", engine),
      generator({}, {}, spooler, media, nullptr, nullptr, nullptr) {
  output.dots = Image::Filled(size.x * ratio.x, size.y * ratio.y, inks, 0);
  page.halftone_type = DQM_HT_DITHER;
  page.gamma = 220;
  setup.nPrtFormat = setup.input_format = kPixelRgbx;
  setup.output_type = 1;
  setup.print_width = size.x;
  setup.page_length = size.y;
  setup.src_resolution = buffer.SourceResolution();
  setup.prt_resolution = buffer.PrinterResolution();
  setup.buffer = &buffer;
  setup.lpHTStruct = &page;
  setup.engine = &binding;
  setup.output = &output;
  setup.spooler = &spooler;
  setup.generator = &generator;
}

namespace {

std::vector<uint8_t> StripedTable() {
  using namespace calibration;
  std::vector<uint8_t> levels(kLevels);
  std::iota(levels.begin(), levels.end(), 0);
  const std::vector<uint8_t> inks = {0, 1, 2, 3, 4, 5};
  const uint8_t table_ids[] = {0};
  auto writer = CDGCreateBRSDataFormatGenerator(
      SystemHeap(), {SampleForm::k16Bit, 1, {0, 3, 0}, inks, levels, table_ids});
  constexpr double kShares[] = {1, 0.55, 0.3};
  for (int raster = 0; raster < 3; ++raster) {
    for (const uint8_t ink : inks) {
      std::vector<double> curve(kLevels);
      for (int level = 0; level < kLevels; ++level) {
        // At level 100 the shares give 1600, 880 and 480. Adding the ink number shifts the
        // pattern, so neighbouring inks differ on the same raster.
        curve[level] = 16 * level * kShares[(raster + ink) % 3];
      }
      CDGSetBRSCorrectData(writer, 0, raster + 1, ink, curve);
    }
  }
  return ToVector(CDGGetBRSFormatData(std::move(writer)));
}

tagBRSINITSTRUCT StripedInit(CBRSDLL& binding, Bytes table, int length) {
  tagBRSINITSTRUCT init;
  init.binding = &binding;
  init.table = table;
  init.page_length = length;
  // A weave engine that answers without filling the record: one zone, from the top.
  static int weave;
  // Only the address matters here: it is non-null and, being static, outlives the call. What it
  // points to is a plain int, not a real instance.
  init.weave = reinterpret_cast<IRAC_INSTANCE_DEF*>(&weave);
  init.get_value = [](IRAC_INSTANCE_DEF*, int32_t, void*) { return uint32_t{0}; };
  return init;
}

}  // namespace

// The correction is initialised from `binding` and `table`, so both must be declared before `brs`
// in the class. Failures are reported without stopping, as the fatal assertions cannot be used in
// a constructor.
StripedBanding::StripedBanding(int length)
    : table(StripedTable()), brs(StripedInit(binding, table, length)) {
  EXPECT_EQ(brs.StartBRS(), 0);
  EXPECT_EQ(brs.StartPageBRS(), 0);
}

}  // namespace kvcg::test
