/*
 * Prints a job through one of two interfaces of the library and collects the bytes it sends. Print
 * picks the core interface when the job names a language and the front end otherwise. Both paths
 * draw their pages with PictureOf, which gives the same picture each time, so a test can rebuild
 * what was sent. Both start the job, send each page between its start and end calls, and then end
 * the job; a call that returns anything but zero throws.
 */
#include "tests/end_to_end/job.h"

#include "kvcg/frontend.h"
#include "tests/support/sample_job.h"
#include "tools/filter/driver.h"
#include "tools/resource/sample_links.h"

namespace kvcg::test {
namespace {

using tools::CoreRecords;
using tools::Image;

// No multiple of a strip's 8 lines or of a weave band's 32 rasters.
constexpr int kBandLines = 42;
constexpr int kInkCount = 4;

void Require(int code, const char* call) {
  if (code != 0) throw std::runtime_error(std::string(call) + " gave " + std::to_string(code));
}

// An aborted page stops half way.
int LinesToSend(const JobPage& page) { return page.aborted ? page.size.y / 2 : page.size.y; }

void Choose(tools::Driver& driver, const Job& job) {
  // Choices outlast the front end, and an unknown one unsets its option.
  for (const char* option : driver.Options()) kvcgSetPrintOption(option, "");
  driver.Set({"MediaType", "M360_Speed"});
  driver.Set({"PageSize", "A4"});
  driver.Set({"ColorModel", job.channels == 1 ? "Gray" : "RGB"});
  // The job's own choices come last, so that its MediaType or PageSize follows the defaults set
  // above.
  for (const tools::OptionChoice& choice : job.choices) driver.Set(choice);
}

Printout PrintThroughFrontEnd(const Job& job, const std::string& resource_path) {
  // Static, so that `keep` can reach it without a capture. It is cleared first because a job that
  // threw leaves its bytes behind. Two jobs at once would mix their output.
  static std::vector<uint8_t> stream;
  stream.clear();
  const auto keep = [](const unsigned char* bytes, int count) {
    stream.insert(stream.end(), bytes, bytes + count);
    return count;
  };

  tools::Driver driver;
  Choose(driver, job);
  Require(kvcgSetResource(KVCG_RESOURCE_FILE, resource_path.c_str()), "kvcgSetResource");
  Require(kvcgStartJob(keep, "42"), "kvcgStartJob");
  for (int number = 0; const JobPage& page : job.pages) {
    const Image picture = PictureOf(job, number++);
    Require(kvcgStartPage(), "kvcgStartPage");
    for (int y = 0; y < LinesToSend(page); ++y) {
      Require(kvcgRasterOut(picture.Row(y).data(), picture.pitch(), 0), "kvcgRasterOut");
    }
    Require(kvcgEndPage(page.aborted), "kvcgEndPage");
  }
  Require(kvcgEndJob(), "kvcgEndJob");
  return {std::move(stream), {}};
}

CoreRecords RecordsOf(const Job& job, const JobPage& page) {
  CoreRecords records = MakeCoreRecords(*job.language, page.size);
  if (job.channels == 1) MakeMonochrome(records);
  if (job.channels == 4) {
    records.job.src_format = 4;
    records.job.lut_format = tools::kSampleFourComponentLut;
  }
  // The options are added to the bits that the records already hold, while the fields below are
  // replaced.
  records.job.ex_option |= job.ex_option;
  records.job.ex_option2 |= job.ex_option2;
  records.job.bit_p_color = job.bits;
  records.job.prt_resolution = job.resolution;
  records.page.halftone_type = job.halftone_type;
  return records;
}

// Takes its own copy of the picture, because the core gets each band as writable bytes. 192 lines
// go as four bands of 42 and one of 24.
void SendBands(tools::CoreJob& core, Image picture, int lines) {
  for (int top = 0; top < lines; top += kBandLines) {
    const int count = std::min(kBandLines, lines - top);
    const MutableBytes band(picture.Row(top).data(), count * picture.pitch());
    Require(core.PrintBand(band, picture.width, top, count), "BandOut");
  }
}

Printout PrintThroughCore(const Job& job, const std::string& resource_path) {
  Printout printout;
  tools::CoreJob core(resource_path, [&](Bytes bytes) {
    printout.stream.insert(printout.stream.end(), bytes.begin(), bytes.end());
    return true;
  });
  for (int number = 0; const JobPage& page : job.pages) {
    const CoreRecords records = RecordsOf(job, page);
    // The first page's records start the job. Without resets, later pages contribute only their
    // page record.
    if (number == 0) Require(core.Start(records.job), "InitJob");
    if (number > 0 && job.resets) Require(core.Reset(records.job), "ResetJob");
    Require(core.StartPage(records.page), "InitPage");
    // `number` moves on only here, after the checks above have used it to tell the first page from
    // the rest.
    SendBands(core, PictureOf(job, number++), LinesToSend(page));
    Require(core.EndPage(page.aborted), "TerminatePageEx");
    if (job.sample.count_dots) {
      std::vector<uint32_t>& amounts = printout.ink_amounts.emplace_back(kInkCount);
      Require(GetInkAmount(core.handle(), amounts.data()), "GetInkAmount");
    }
  }
  Require(core.End(), "DestroyJob");
  return printout;
}

}  // namespace

// The seed depends on the page alone, so repeated calls agree. The ramps overwrite the upper half
// of the patchwork.
Image PictureOf(const Job& job, int page) {
  const auto [width, height] = job.pages[page].size;
  Random random(page + 1);
  Image picture = PatchworkPicture(random, width, height, job.channels);
  for (int y = 0; y < height / 2; ++y) {
    for (int x = 0; x < width; ++x) {
      const int across = 256 * x / width;
      const int down = 512 * y / height;
      const int ramps[] = {across, down, 255 - across, 255 - (across + down) / 2};
      for (int c = 0; c < job.channels; ++c) {
        picture.Row(y)[x * job.channels + c] = ramps[(c + page) % std::size(ramps)];
      }
    }
  }
  if (job.channels == 4) {
    // In CMYK a high value means ink, so white 255 has to become 0.
    for (uint8_t& light : picture.pixels) light = 255 - light;
  }
  return picture;
}

Printout Print(const Job& job, const std::string& resource_path) {
  return (job.language ? PrintThroughCore : PrintThroughFrontEnd)(job, resource_path);
}

Printout Print(const Job& job) {
  // The temporary SampleFile lives until the full expression ends, and so outlasts the whole
  // print.
  return Print(job, SampleFile(SampleResources(job.sample)).path());
}

}  // namespace kvcg::test
