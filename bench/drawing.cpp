// The stand-in printer draws and lists a banner of 3 m beside an A4 page of the same width, a strip
// or a command at a time: its memory may not grow with the length.
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

#include "bench/compare.h"
#include "bench/footprint.h"
#include "bench/roads.h"
#include "imaging/rhv2/rhv2.h"
#include "platform/byte_writer.h"
#include "tools/printer/drawing.h"
#include "tools/printer/listing.h"

namespace kvcg::bench {
namespace {

constexpr int kWidthMm = 210;
constexpr int kA4LengthMm = 297;
constexpr int kBannerLengthMm = 3000;
constexpr int kDpi = 300;
constexpr int kBandRows = 128;
constexpr double kMemoryGrowthLimit = 1.05;

constexpr int Pixels(int millimetres) { return millimetres * kDpi * 10 / 254; }

// Prints one page of that length into the file.
using Road = std::function<void(int length_mm, FILE* output)>;

tools::Image Band() { return MakePage(Picture::kPhotograph, 3, Pixels(kWidthMm), kBandRows); }

Road FrontEnd() {
  const auto resources = std::make_shared<SampleFile>();
  return [resources, band = Band()](int length_mm, FILE* output) {
    const auto size = "custom." + std::to_string(kWidthMm) + "x" + std::to_string(length_mm) + "mm";
    PrintThroughFrontEnd(*resources, size, band, Until::kPageEnd, output);
  };
}

Road Dots() {
  const auto resources = std::make_shared<SampleFile>();
  return [resources, band = Band()](int length_mm, FILE* output) mutable {
    tools::CoreRecords records =
        MakeCoreRecords(tools::PrinterLanguage::kLanguage2, {band.width, Pixels(length_mm)});
    records.job.prt_resolution = {kDpi, kDpi};
    PrintThroughCore(*resources, records, band, output);
  };
}

// A page of the raster language whose lines come from the foot up, each a run of one grey: every
// line goes back up the sheet, so the printer must draw it in bands.
Road Reversed() {
  return [](int length_mm, FILE* output) {
    const int width = Pixels(kWidthMm);
    const int height = Pixels(length_mm);
    // Written a command at a time, so that the stream takes no memory of its own.
    const auto put = [output](const ByteWriter& command) {
      if (std::fwrite(command.bytes().data(), 1, command.size(), output) != command.size()) {
        throw std::runtime_error("cannot write the stream");
      }
    };
    ByteWriter start;
    start.U8(0x1B).Text("(R").U16(6).U8(0).Text("QRSLR");
    start.U8(0x1B).Text("q").U32(9).Text("setq").Fill(2).U8(1).Fill(6);
    start.U8(0x1B).Text("j").U32(22).Text("setj").U32Be(width).U32Be(height).U32Be(0);
    start.U32Be(width).U32Be(height).U16(0);
    start.U8(0x1B).Text("p").U32(0).Text("sttp");
    put(start);
    // Runs of at most 129 pixels.
    ByteWriter runs;
    for (int left = width; left > 0; left -= 129) {
      runs.U8(257 - std::min(left, 129)).U8(0x80).U8(0x40).U8(0x20);
    }
    for (int y = height - 1; y >= 0; --y) {
      ByteWriter line;
      line.U8(0x1B).Text("d").U32(7 + runs.size()).Text("dsnd").U16Be(0).U16Be(y).U8(1);
      put(line.U16Be(runs.size()).Append(runs.bytes()));
    }
    ByteWriter end;
    put(end.U8(0x1B).Text("p").U32(1).Text("endp").U8(0));
  };
}

// A page of language 3 that is one image object as long as the page, made of RHV2 objects of a band
// each, one below the other, in a "dsnd" each or all in one: the printer must draw and list it
// without holding it whole.
Road TallObject(bool one_dsnd) {
  return [one_dsnd, band = MakePage(Picture::kDrawing, 3, Pixels(kWidthMm), kBandRows)](
             int length_mm, FILE* output) {
    std::vector<uint8_t> coded(Rhv2GetRhv2BufSize(Rhv2Mode::kCompress, Rhv2Kind::kRgb, band.width,
                                                  band.height, band.pitch()));
    std::vector<uint8_t> work(Rhv2GetWorkBufSize(Rhv2Kind::kRgb, band.width, band.height));
    uint32_t size = 0;
    if (Rhv2CompDecomp(Rhv2Mode::kCompress, Rhv2Kind::kRgb, band.width, band.height, band.pitch(),
                       band.pixels, coded, work, size) != 0) {
      throw std::runtime_error("cannot code the band");
    }
    const Bytes object = Bytes(coded).first(size);
    const int height = Pixels(length_mm);
    ByteWriter page;
    page.U8(0x1B).Text("(R").U16(3).U8(0).Text("Q3");
    page.U8(0x1B).Text("p").U16Be(0x2B).Text("make").Text("D:").U16Be(kDpi);
    for (const char* field : {"M:", "N:", "T:", "L:"}) page.Text(field).U32Be(0);
    page.Text("W:").U32Be(band.width).Text("H:").U32Be(height).Text("A:").U8(0);
    page.U8(0x1B).Text("o").U16Be(0x26).Text("mkim").Text("#:").U16Be(1).Text("D:").U16Be(0);
    page.Text("X:").U32Be(0).Text("Y:").U32Be(0).Text("W:").U32Be(band.width);
    page.Text("H:").U32Be(height).Text("J:").U32Be(0);
    page.U8(0x1B).Text("p").U16Be(0).Text("proc");
    const auto put = [output](Bytes bytes) {
      if (std::fwrite(bytes.data(), 1, bytes.size(), output) != bytes.size()) {
        throw std::runtime_error("cannot write the stream");
      }
    };
    put(page.bytes());
    const auto dsnd = [&](bool last, size_t size) {
      ByteWriter data;
      data.U8(0x1B).Text("d").U16Be(14).Text("dsnd").Text("#:").U16Be(1);
      put(data.Text("S:").U16Be(last).Text("+:").U32Be(size).bytes());
    };
    // The last band's rows past the page are coded but not printed.
    const int bands = (height + kBandRows - 1) / kBandRows;
    if (one_dsnd) dsnd(true, size_t{1} * bands * object.size());
    for (int band = 0; band < bands; ++band) {
      if (!one_dsnd) dsnd(band + 1 == bands, object.size());
      put(object);
    }
    ByteWriter end;
    put(end.U8(0x1B).Text("p").U16Be(3).Text("endp").Text("E:").U8(1).bytes());
  };
}

// One run-length coded "ESC i" as tall as the page, up to the 32767 lines that a header may
// claim, of 600 bytes a line in runs of 129 that cross the ends of lines: the printer may neither
// hold the block nor expand it whole.
Road TallDots() {
  return [](int length_mm, FILE* output) {
    constexpr int64_t kLineBytes = 600;
    constexpr int64_t kLongestRun = 129;
    const int64_t lines = std::min(Pixels(length_mm), 32767);
    ByteWriter block;
    block.U8(0x1B).Text("i").U8(0).U8(1).U8(2).U16(kLineBytes).U16(lines);
    constexpr uint8_t kDots[] = {0xE4, 0x00, 0x1B, 0xFF};
    for (int64_t left = kLineBytes * lines, run = 0; left > 0; left -= kLongestRun, ++run) {
      block.U8((257 - std::min(left, kLongestRun)) & 0xFF).U8(kDots[run % 4]);
    }
    block.U8(0x0C);
    if (std::fwrite(block.bytes().data(), 1, block.size(), output) != block.size()) {
      throw std::runtime_error("cannot write the stream");
    }
  };
}

// The same block as it stands, in one "ESC i" of the long form, which states the size of its data.
Road LongDots() {
  return [](int length_mm, FILE* output) {
    constexpr int64_t kLineBytes = 600;
    const int64_t lines = std::min(Pixels(length_mm), 32767);
    ByteWriter block;
    block.U8(0x1B).Text("i").U8(0).U8(4).U8(2).U16(kLineBytes).U16(lines).U8(0);
    block.U32(kLineBytes * lines);
    ByteWriter line;
    constexpr uint8_t kDots[] = {0xE4, 0x00, 0x1B, 0xFF};
    for (int64_t i = 0; i < kLineBytes; ++i) line.U8(kDots[i / 129 % 4]);
    const auto put = [output](Bytes bytes) {
      if (std::fwrite(bytes.data(), 1, bytes.size(), output) != bytes.size()) {
        throw std::runtime_error("cannot write the stream");
      }
    };
    put(block.bytes());
    for (int64_t y = 0; y < lines; ++y) put(line.bytes());
    constexpr uint8_t kFormFeed = 0x0C;
    put(Bytes(&kFormFeed, 1));
  };
}

// The banner's memory is held to that of a shorter page: A4, or for a command whose data the reader
// takes in parts of a mebibyte, one long enough that its data passes a part too.
struct NamedRoad {
  const char* name;
  Road (*make)();
  int peer_mm = kA4LengthMm;
  const char* peer = "MiB; A4";
};

constexpr NamedRoad kRoads[] = {
    {"jpeg", FrontEnd},
    {"dither", Dots},
    {"reversed", Reversed},
    {"rhv2-object", [] { return TallObject(false); }},
    {"rhv2-one-dsnd", [] { return TallObject(true); }, 1000, "MiB; 1 m"},
    {"tall-dots", TallDots},
    {"long-dots", LongDots}};

// What kvcg-printer does with a stream: draws it, or lists it.
using Reading = void (*)(FILE* stream);

void Draw(FILE* stream) {
  const test::ScratchDirectory folder;
  const tools::Layout layout = tools::Measure(tools::FileSource(stream));
  std::ostringstream report;
  const auto file = [&](int) { return folder / "page.png"; };
  if (tools::Draw([&] { return tools::FileSource(stream); }, layout, file, {}, report) != 1) {
    throw std::runtime_error("the page was not drawn");
  }
}

void List(FILE* stream) {
  std::ofstream listing("/dev/null");
  tools::CommandReader reader(tools::FileSource(stream));
  tools::ListAsRead(reader, listing);
  if (tools::Measure(reader).commands == 0) throw std::runtime_error("nothing was listed");
}

// Prints the page, then reads it as kvcg-printer does.
Footprint ReadingOf(const Road& print, int length_mm, Reading reading) {
  const std::unique_ptr<FILE, int (*)(FILE*)> stream(std::tmpfile(), std::fclose);
  if (!stream) throw std::runtime_error("cannot open a temporary file");
  print(length_mm, stream.get());
  if (std::fflush(stream.get()) != 0) throw std::runtime_error("cannot keep the stream");
  return FootprintOf([&] { reading(stream.get()); });
}

template <Reading kReading>
void ReadingMemory(benchmark::State& state, const NamedRoad* road) {
  std::optional<Footprint> banner, shorter;
  while (state.KeepRunning()) {
    const Road print = road->make();
    banner = ReadingOf(print, kBannerLengthMm, kReading);
    shorter = ReadingOf(print, road->peer_mm, kReading);
  }
  ReportCost(state, {banner->mebibytes, shorter->mebibytes, kMemoryGrowthLimit, road->peer});
}

const bool kRegistered = [] {
  for (const NamedRoad& road : kRoads) {
    benchmark::RegisterBenchmark((std::string("BannerDrawing/") + road.name).c_str(),
                                 ReadingMemory<Draw>, &road)
        ->Iterations(1);
    benchmark::RegisterBenchmark((std::string("BannerListing/") + road.name).c_str(),
                                 ReadingMemory<List>, &road)
        ->Iterations(1);
  }
  return true;
}();

}  // namespace
}  // namespace kvcg::bench
