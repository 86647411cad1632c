#include "frontend/raster_path.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/band_gatherer.h"
#include "kvcg/frontend.h"

namespace kvcg::frontend {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

using Lines = std::vector<std::string>;

RasterInfo GrayPage(int width, int height) {
  RasterInfo info;
  info.resolution = {150, 150};
  info.bytes_per_pixel = 1;
  info.width = width;
  info.height = height;
  return info;
}

// White shows as a dot.
std::string Shown(Bytes line) {
  std::string text(AsText(line));
  std::ranges::replace(text, '\xFF', '.');
  return text;
}

// The pages go through one path, each followed by its end.
Lines PassPages(const RasterInfo& info, const std::vector<Lines>& pages) {
  Lines output;
  RasterContext context =
      kvcg_raster_init(raster_helper_create_pipeline(info), [&](const RasterLine& line) {
        output.push_back(Shown(line.bytes));
        return KVCG_OK;
      });
  for (const Lines& page : pages) {
    for (const std::string& line : page) {
      EXPECT_EQ(kvcg_raster_print(context, AsBytes(line)), KVCG_OK);
    }
    EXPECT_EQ(kvcg_raster_print(context, {}), KVCG_OK);
  }
  return output;
}

Lines Pass(const RasterInfo& info, const Lines& page) { return PassPages(info, {page}); }

TEST(RasterPath, FitsLinesAndSkipsOneFewerThanAsked) {
  RasterInfo info = GrayPage(3, 9);
  for (const int skip : {0, 1}) {
    info.top_skip = skip;
    EXPECT_THAT(Pass(info, {"abc", "d", "efghi", ""}), ElementsAre("abc", "d..", "efg", "..."));
  }
  info.top_skip = 3;
  EXPECT_THAT(Pass(info, {"111", "222", "333", "444"}), ElementsAre("333", "444"));
  // Every page starts its skip afresh.
  EXPECT_THAT(PassPages(info, {{"111", "222", "333"}, {"444", "555", "666"}}),
              ElementsAre("333", "666"));
}

TEST(RasterPath, OffsetStagePlacesTheImageOnWhite) {
  RasterInfo info = GrayPage(5, 9);
  info.offset = {.enabled = true, .top_lines = 2, .left_bytes = 1, .width = 4, .line_count = 2};
  EXPECT_THAT(Pass(info, {"abcde", "f", "ghi"}), ElementsAre(".....", ".....", ".abc.", ".f..."));
  info.height = 3;
  EXPECT_EQ(Pass(info, {"a", "b"}).size(), 3u);
  info.offset.left_bytes = 5;
  EXPECT_THROW(raster_helper_create_pipeline(info), int);
}

TEST(RasterPath, DiscStageKeepsOnlyTheRing) {
  RasterInfo info = GrayPage(685, 685);
  for (const POINT shift : {POINT{0, 0}, POINT{20, -10}}) {
    info.disc = {.enabled = true, .inner_diameter_mm = 40, .shift = shift};
    const Lines label = Pass(info, Lines(700, std::string(685, 'x')));
    ASSERT_EQ(label.size(), 685u);
    for (int y = 0; y < 685; ++y) {
      for (int x = 0; x < 685; ++x) {
        const double diameter_mm =
            2 * std::hypot(x - 342 - shift.x, y - 342 - shift.y) / 150 * 25.4;
        if (std::abs(diameter_mm - 40) < 0.1 || std::abs(diameter_mm - 116) < 0.1) continue;
        ASSERT_EQ(label[y][x] == 'x', diameter_mm > 40 && diameter_mm < 116)
            << x << ", " << y << " shifted by " << shift.x << ", " << shift.y;
      }
    }
  }
  info.resolution.x = 360;
  EXPECT_THROW(raster_helper_create_pipeline(info), int);
}

TEST(BandGatherer, SendsEachPairWhenTheNextLineArrives) {
  Lines events;
  BandGatherer gatherer([&](const RECT& clip, const BANDBMP& bitmap, const RECT& band) {
    EXPECT_THAT(clip, FieldsAre(0, 0, 3, 2));
    EXPECT_EQ(band.right, 3);
    const size_t lines = band.bottom - band.top;
    events.push_back(std::to_string(band.top) + ":" +
                     Shown({bitmap.Bits, lines * bitmap.WidthBytes}));
    return 0;
  });
  const auto page = [&](int limit, const Lines& lines, bool abort) {
    events.clear();
    gatherer.StartPage(limit);
    for (const std::string& line : lines) {
      EXPECT_EQ(gatherer.pipeRasterOut({AsBytes(line), 3}), KVCG_OK);
    }
    events.push_back("end");
    if (!abort) gatherer.SendPendingLines();
    return events;
  };
  const Lines five = {"aaa", "bbb", "ccc", "ddd", "eee"};
  EXPECT_THAT(page(9, five, false), ElementsAre("0:aaa.bbb.", "2:ccc.ddd.", "end", "4:eee."));
  EXPECT_THAT(page(4, five, false), ElementsAre("0:aaa.bbb.", "end", "2:ccc.ddd."));
  EXPECT_THAT(page(3, five, true), ElementsAre("0:aaa.bbb.", "end"));
  EXPECT_THAT(page(9, {"zzz"}, false), ElementsAre("end", "0:zzz."));
  EXPECT_THAT(page(9, {}, false), ElementsAre("end"));
}

}  // namespace
}  // namespace kvcg::frontend
