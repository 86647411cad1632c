// A banner of 10 m beside an A0 page of the same width, on every road: neither the memory nor the
// time for a metre may grow with the length.
#include <functional>
#include <memory>
#include <optional>

#include "bench/compare.h"
#include "bench/dithered_ink.h"
#include "bench/footprint.h"
#include "bench/roads.h"
#include "bench/weave_job.h"
#include "kvcg/dqm.h"

namespace kvcg::bench {
namespace {

using enum tools::PrinterLanguage;
using tools::StripEncoding;
using enum WeaveJob::Weaver;

constexpr int kWidthMm = 841;
constexpr int kA0LengthMm = 1189;
constexpr int kBannerLengthMm = 10000;
constexpr int kDpi = 300;
constexpr int kBandRows = 128;

// Bounds the ratio of the two peaks: the banner is about 8.4 times as long as the A0 page (10000 /
// 1189), yet may take only 5 % more memory.
constexpr double kMemoryGrowthLimit = 1.05;
constexpr double kFrontEndMebibytes = 48;
// Linear time is a ratio of 1. The rest allows for the noise of single runs.
constexpr double kTimeGrowthLimit = 1.15;

// Multiplies before dividing, as an inch is 25.4 mm, and drops the fraction: 841 mm at 300 dpi
// gives 2523000 / 254 = 9933. The product must fit an int; at 11520 dpi it does up to 18641 mm.
constexpr int Pixels(int millimetres, int dpi = kDpi) { return millimetres * dpi * 10 / 254; }

// Prints one page of that length.
using Road = std::function<void(int length_mm)>;

tools::Image Band() { return MakePage(Picture::kPhotograph, 3, Pixels(kWidthMm), kBandRows); }

Road FrontEnd(StripEncoding encoding) {
  const auto resources = std::make_shared<SampleFile>(tools::SampleOptions{encoding});
  // std::function copies its target, so the copies share one sample file through the pointer. The
  // band is made here once, before any print, which keeps its making out of the measured work.
  return [resources, band = Band()](int length_mm) {
    const auto size = "custom." + std::to_string(kWidthMm) + "x" + std::to_string(length_mm) + "mm";
    PrintThroughFrontEnd(*resources, size, band);
  };
}

// One dot for each pixel.
Road Core(tools::PrinterLanguage language, std::optional<int> halftone_type = {}) {
  const auto resources = std::make_shared<SampleFile>();
  return [=, band = Band()](int length_mm) mutable {
    // The page height is part of the records, so they are made anew for each length, while the
    // band stays at kBandRows rows.
    tools::CoreRecords records = MakeCoreRecords(language, {band.width, Pixels(length_mm)});
    records.job.prt_resolution = {kDpi, kDpi};
    if (halftone_type) records.page.halftone_type = *halftone_type;
    PrintThroughCore(*resources, records, band);
  };
}

// A byte holds four 2-bit dots, so 47678 dots across at 1440 dpi make a `line_bytes` of 11919. The
// width is fixed here; only the number of rasters follows from the length.
Road Weaving(WeaveJob::Weaver weaver, int line_bytes, int rasters_per_inch) {
  DitheredInk ink(Picture::kPhotograph);
  ink.Dither();
  tools::Image dots = tools::Image::Filled(line_bytes, kBandRows, 1, 0);
  for (int y = 0; y < dots.height; ++y) {
    // The modulo repeats the dithered ink across a line wider than the picture.
    for (int x = 0; x < dots.width; ++x) dots.Row(y)[x] = ink.dots.Row(y)[x % ink.dots.width];
  }
  return [weaver, dots, rasters_per_inch](int length_mm) {
    WeaveJob(weaver, dots, Pixels(length_mm, rasters_per_inch)).PrintPage();
  };
}

struct NamedRoad {
  const char* name;
  Road (*make)();
  bool through_front_end = false;
};

constexpr NamedRoad kRoads[] = {
    {"jpeg", [] { return FrontEnd(StripEncoding::kJpeg12); }, true},
    {"rhv2", [] { return FrontEnd(StripEncoding::kRhv2); }, true},
    {"dither", [] { return Core(kLanguage2); }},
    {"hybrid", [] { return Core(kLanguage2, DQM_HT_HYBRID); }},
    {"raster_language", [] { return Core(kRaster); }},
    {"page_language", [] { return Core(kPage); }},
    {"host_weaving", [] { return Weaving(kHost, Pixels(kWidthMm, 1440) / 4, 1440); }},
    {"direct_driver", [] { return Weaving(kPrinter, Pixels(kWidthMm, 1440) / 4, 1440); }},
    // So narrow and so finely fed that little but the schedule is left.
    {"weave_schedule", [] { return Weaving(kHost, 1, 11520); }},
};

struct Footprints {
  Footprint banner;
  Footprint a0;
};

// A banner takes seconds, so all rows of a road come from one print.
const Footprints& FootprintsOf(benchmark::State& state, const NamedRoad& road) {
  // The cache is indexed by the road's place in kRoads, so `road` must refer to an element of that
  // array, not to a copy.
  static std::optional<Footprints> known[std::size(kRoads)];
  std::optional<Footprints>& footprints = known[&road - kRoads];
  while (state.KeepRunning()) {
    // A later row of the same road still runs the loop to its end, but prints nothing and returns
    // the stored figures.
    if (footprints) continue;
    const Road print = road.make();
    footprints = {FootprintOf([&] { print(kBannerLengthMm); }),
                  FootprintOf([&] { print(kA0LengthMm); })};
  }
  return *footprints;
}

void BannerTime(benchmark::State& state, const NamedRoad* road) {
  const auto [banner, a0] = FootprintsOf(state, *road);
  // Seconds over millimetres times 1e6 are milliseconds a metre: 5 s for the banner would give 1e6
  // * 5 / 10000 = 500.
  ReportCost(state, {1e6 * banner.seconds / kBannerLengthMm, 1e6 * a0.seconds / kA0LengthMm,
                     kTimeGrowthLimit, "ms a metre; A0"});
}

void BannerMemory(benchmark::State& state, const NamedRoad* road) {
  const auto [banner, a0] = FootprintsOf(state, *road);
  ReportCost(state, {banner.mebibytes, a0.mebibytes, kMemoryGrowthLimit, "MiB; A0"});
}

void FrontEndMemory(benchmark::State& state, const NamedRoad* road) {
  const Footprint banner = FootprintsOf(state, *road).banner;
  // A limit of 1 against a fixed allowance bounds the memory itself. BannerMemory sees only
  // growth, and would pass a road that takes far too much at both lengths.
  ReportCost(state, {banner.mebibytes, kFrontEndMebibytes, 1, "MiB; the allowance"});
}

// Registers the rows as a side effect of initialising a constant. Each row keeps a pointer into
// kRoads, which lives as long as the program.
const bool kRegistered = [] {
  const auto add = [](const std::string& row, auto function, const NamedRoad& road) {
    benchmark::RegisterBenchmark((row + road.name).c_str(), function, &road)->Iterations(1);
  };
  for (const NamedRoad& road : kRoads) add("BannerTime/", BannerTime, road);
  for (const NamedRoad& road : kRoads) add("BannerMemory/", BannerMemory, road);
  for (const NamedRoad& road : kRoads) {
    if (road.through_front_end) add("FrontEndMemory/", FrontEndMemory, road);
  }
  return true;
}();

}  // namespace
}  // namespace kvcg::bench
