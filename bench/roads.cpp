/*
 * Runs a complete print job either through the front end's C calls, one row at a time, or through
 * the core, one band at a time. Both go through the same order of job start, page start, data,
 * page end and job end, and Check turns a nonzero code into an exception. The front end's callback
 * finds its state in globals, so only one such job can run at a time.
 */
#include "bench/roads.h"

#include <algorithm>
#include <stdexcept>

#include "kvcg/frontend.h"
#include "tools/filter/driver.h"

namespace kvcg::bench {
namespace {

void Check(int code) {
  if (code != 0) throw std::runtime_error("the job failed with " + std::to_string(code));
}

int Drop(const unsigned char*, int count) { return count; }

// The print-stream callback has no argument to carry them.
bool g_strip_seen = false;
FILE* g_output = nullptr;

// The element size is 1, so the result counts bytes, and a short write returns less than `count`.
int Keep(const unsigned char* bytes, int count) {
  return static_cast<int>(std::fwrite(bytes, 1, count, g_output));
}

// A strip's first block opens with the command that announces it.
int WatchForStrip(const unsigned char* bytes, int count) {
  constexpr int kCommandHead = 16;
  const std::string_view head = AsText({bytes, bytes + std::min(count, kCommandHead)});
  // The flag stays set over later blocks until the next job clears it.
  g_strip_seen |= head.find("mkim") != head.npos;
  return count;
}

}  // namespace

POINT PrintThroughFrontEnd(const SampleFile& resources, const std::string& page_size,
                           const tools::Image& tile, Until until, FILE* output) {
  tools::Driver driver;
  driver.Set({"MediaType", "M360_Speed"});
  driver.Set({"PageSize", page_size});
  driver.Set({"ColorModel", tile.channels == 1 ? "Gray" : "RGB"});
  Check(kvcgSetResource(KVCG_RESOURCE_FILE, resources.path().c_str()));

  // Both globals are set before the job starts, because the callback may be called from then on.
  g_strip_seen = false;
  g_output = output;
  // Watching for a strip takes precedence over `output`, which then receives nothing.
  Check(kvcgStartJob(until == Until::kFirstStrip ? WatchForStrip : output ? Keep : Drop, "1"));
  int width = 0, height = 0;
  Check(kvcgGetPageAttribute(KVCG_PAGE_WIDTH, &width));
  Check(kvcgGetPageAttribute(KVCG_PAGE_HEIGHT, &height));
  Check(kvcgStartPage());
  // The loop stops after the row that brought out the first strip. With a tile of 100 rows, row
  // 250 of the page is the tile's row 50.
  for (int y = 0; y < height && !g_strip_seen; ++y) {
    Check(kvcgRasterOut(tile.Row(y % tile.height).data(), static_cast<int>(tile.pitch()), 0));
  }
  // A page that was cut short is aborted, and a complete one ends normally.
  Check(kvcgEndPage(/*abort=*/g_strip_seen));
  Check(kvcgEndJob());
  return {width, height};
}

void PrintThroughCore(const SampleFile& resources, const tools::CoreRecords& records,
                      tools::Image& band, FILE* output) {
  tools::CoreJob job(resources.path(), [output](Bytes bytes) {
    return !output || std::fwrite(bytes.data(), 1, bytes.size(), output) == bytes.size();
  });
  Check(job.Start(records.job));
  Check(job.StartPage(records.page));
  const int height = records.job.src_print_area.y;
  for (int top = 0; top < height; top += band.height) {
    // The last band may be shorter: 1000 rows in bands of 300 give 300, 300, 300 and 100.
    const int lines = std::min(band.height, height - top);
    Check(job.PrintBand({band.pixels.data(), lines * band.pitch()}, band.width, top, lines));
  }
  Check(job.EndPage());
  Check(job.End());
}

}  // namespace kvcg::bench
