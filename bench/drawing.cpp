// The stand-in printer draws and lists a banner of 3 m beside an A4 page of the same width, a strip
// or a command at a time: its memory may not grow with the length. A banner of pieces side by side,
// drawn in bands, takes about the time of one piece as wide.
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

// Writes the bytes into the file.
void Put(FILE* output, Bytes bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), output) != bytes.size()) {
    throw std::runtime_error("cannot write the stream");
  }
}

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
    const auto put = [output](const ByteWriter& command) { Put(output, command.bytes()); };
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

// A drawing of kBandRows rows, as RHV2 objects.
std::vector<uint8_t> CodedBand(int width) {
  const tools::Image band = MakePage(Picture::kDrawing, 3, width, kBandRows);
  std::vector<uint8_t> coded(Rhv2GetRhv2BufSize(Rhv2Mode::kCompress, Rhv2Kind::kRgb, band.width,
                                                band.height, band.pitch()));
  std::vector<uint8_t> work(Rhv2GetWorkBufSize(Rhv2Kind::kRgb, band.width, band.height));
  uint32_t size = 0;
  if (Rhv2CompDecomp(Rhv2Mode::kCompress, Rhv2Kind::kRgb, band.width, band.height, band.pitch(),
                     band.pixels, coded, work, size) != 0) {
    throw std::runtime_error("cannot code the band");
  }
  coded.resize(size);
  return coded;
}

// The start of a page of language 3.
void PutPage(FILE* output, int width, int height) {
  ByteWriter page;
  page.U8(0x1B).Text("(R").U16(3).U8(0).Text("Q3");
  page.U8(0x1B).Text("p").U16Be(0x2B).Text("make").Text("D:").U16Be(kDpi);
  for (const char* field : {"M:", "N:", "T:", "L:"}) page.Text(field).U32Be(0);
  page.Text("W:").U32Be(width).Text("H:").U32Be(height).Text("A:").U8(0);
  Put(output, page.bytes());
}

// An image object at `x` as tall as the page, made of one band's RHV2 objects again and again, one
// below the other, in a "dsnd" each or all in one.
void PutTallObject(FILE* output, int number, int x, int width, int height, Bytes band,
                   bool one_dsnd) {
  ByteWriter object;
  object.U8(0x1B).Text("o").U16Be(0x26).Text("mkim").Text("#:").U16Be(number).Text("D:").U16Be(0);
  object.Text("X:").U32Be(x).Text("Y:").U32Be(0).Text("W:").U32Be(width);
  object.Text("H:").U32Be(height).Text("J:").U32Be(0);
  object.U8(0x1B).Text("p").U16Be(0).Text("proc");
  Put(output, object.bytes());
  const auto dsnd = [&](bool last, size_t size) {
    ByteWriter data;
    data.U8(0x1B).Text("d").U16Be(14).Text("dsnd").Text("#:").U16Be(number);
    Put(output, data.Text("S:").U16Be(last).Text("+:").U32Be(size).bytes());
  };
  // The last band's rows past the page are coded but not printed.
  const int bands = (height + kBandRows - 1) / kBandRows;
  if (one_dsnd) dsnd(true, size_t{1} * bands * band.size());
  for (int at = 0; at < bands; ++at) {
    if (!one_dsnd) dsnd(at + 1 == bands, band.size());
    Put(output, band);
  }
}

void PutPageEnd(FILE* output) {
  ByteWriter end;
  Put(output, end.U8(0x1B).Text("p").U16Be(3).Text("endp").Text("E:").U8(1).bytes());
}

// A page of language 3 that is one image object as long as the page, made of RHV2 objects of a band
// each, one below the other, in a "dsnd" each or all in one: the printer must draw and list it
// without holding it whole.
Road TallObject(bool one_dsnd) {
  return [one_dsnd, band = CodedBand(Pixels(kWidthMm))](int length_mm, FILE* output) {
    PutPage(output, Pixels(kWidthMm), Pixels(length_mm));
    PutTallObject(output, 1, 0, Pixels(kWidthMm), Pixels(length_mm), band, one_dsnd);
    PutPageEnd(output);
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
    Put(output, block.U8(0x0C).bytes());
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
    Put(output, block.bytes());
    for (int64_t y = 0; y < lines; ++y) Put(output, line.bytes());
    constexpr uint8_t kFormFeed = 0x0C;
    Put(output, Bytes(&kFormFeed, 1));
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

// A 3 m banner of tall pieces side by side, which go back up the whole sheet, so that the printer
// draws it in bands, reading the stream once for each: it must still decode each piece about once,
// and take about the time of a banner whose one piece is as wide as both and goes down the sheet
// in one reading. Half the width each, as RHV2 objects, or as coded blocks of dots of 32767 lines.
void SideBySide(benchmark::State& state, bool dots) {
  const int length_mm = kBannerLengthMm;
  const auto print = [&](int pieces, FILE* output) {
    const int width = Pixels(kWidthMm) / pieces;
    if (dots) {
      constexpr int64_t kLongestRun = 129;
      const int64_t lines = 32767;
      const int64_t line_bytes = width / 4;
      ByteWriter blocks;
      for (int piece = 0; piece < pieces; ++piece) {
        blocks.U8(0x1B).Text("($").U16(4).U32(piece * line_bytes * 4);
        blocks.U8(0x1B).Text("i").U8(piece).U8(1).U8(2).U16(line_bytes).U16(lines);
        constexpr uint8_t kDots[] = {0xE4, 0x00, 0x1B, 0xFF};
        for (int64_t left = line_bytes * lines, run = 0; left > 0; left -= kLongestRun, ++run) {
          blocks.U8((257 - std::min(left, kLongestRun)) & 0xFF).U8(kDots[run % 4]);
        }
      }
      Put(output, blocks.U8(0x0C).bytes());
      return;
    }
    const std::vector<uint8_t> band = CodedBand(width);
    PutPage(output, width * pieces, Pixels(length_mm));
    for (int piece = 0; piece < pieces; ++piece) {
      PutTallObject(output, piece + 1, piece * width, width, Pixels(length_mm), band, false);
    }
    PutPageEnd(output);
  };
  const auto stream = [&](int pieces) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), std::fclose);
    if (!file) throw std::runtime_error("cannot open a temporary file");
    print(pieces, file.get());
    if (std::fflush(file.get()) != 0) throw std::runtime_error("cannot keep the stream");
    return file;
  };
  const auto side_by_side = stream(2);
  const auto one = stream(1);
  const Seconds best = TimeInTurns(
      state, [&] { Draw(side_by_side.get()); }, [&] { Draw(one.get()); });
  ReportCost(state, {.ours = best.ours,
                     .peer = best.peer,
                     .limit = 1.5,
                     .label = dots ? "s; one block as wide" : "s; one object as wide"});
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
  benchmark::RegisterBenchmark("SideBySideDrawing/rhv2", SideBySide, false)->Iterations(3);
  benchmark::RegisterBenchmark("SideBySideDrawing/dots", SideBySide, true)->Iterations(3);
  return true;
}();

}  // namespace
}  // namespace kvcg::bench
