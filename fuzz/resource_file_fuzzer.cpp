// A whole small job on an edited resource file, and on edited calibration files.
#include "fuzz/support/job_files.h"
#include "fuzz/support/target.h"
#include "tools/filter/core_job.h"
#include "tools/resource/sample_weave.h"

namespace kvcg::fuzz {
namespace {

using namespace tools;

using enum PrinterLanguage;
using enum Colors;

// Prints one page with one band through CoreJob, reading a resource file that edits have changed.
// Run sets up calibration, fills the job and page records, writes the file and only then starts
// the job. Each sample fixes the printer language and colours, and two of them add calibration.
// Edits reach the resource blocks one by one, the finished file as bytes, and the records.
constexpr struct Sample {
  PrinterLanguage language;
  Colors colors;
  bool calibrated = false;
} kSamples[] = {
    {kLanguage2, kPhoto}, {kLanguage2, kPhoto, true}, {kLanguage2, kBlack}, {kLanguage2, kFull},
    {kLanguage3, kPhoto}, {kLanguage3, kPhoto, true}, {kLanguage3, kBlack}, {kLanguage3, kFull},
    {kPage, kPhoto},      {kRaster, kFull},
};

constexpr POINT kArea{24, 10};

// Each engine block and each weave resource is a group of its own; the link tables share one.
std::string NameOf(uint16_t type, uint16_t id) {
  // Places are grouped by the text before a dot: "table.500" falls into the group "table", while
  // "block500" is its own.
  const char* kind = type == ResourceWriter::kLinkType    ? "table."
                     : type == ResourceWriter::kWeaveType ? "weave"
                                                          : "block";
  return kind + std::to_string(id);
}

std::string WriteResourceFile(Colors colors, Edits& edits) {
  ResourceWriter file = JobResources(colors, edits);
  // Both -1 and the entry count match no position, so nothing is left out; 0 drops the first
  // entry.
  const int missing = edits.Between("file.missing", -1, -1, file.entries().size());
  ResourceWriter edited;
  int position = 0;
  for (const auto& [key, block] : file.entries()) {
    if (position++ == missing) continue;
    edited.Add(key.first, key.second, edits.Edited(NameOf(key.first, key.second), block));
  }
  // The sample has its weave resource packed; these edits reach its content.
  static const Block kWeave = WriteWeaveResource(SampleWeaveModel());
  // Added only when edits changed it; coming after the loop, it cannot be dropped by file.missing.
  if (const Block weave = edits.Edited("weave_content", kWeave); weave != kWeave) {
    edited.Add(ResourceWriter::kWeaveType, kWeaveResourceId, weave);
  }
  return WriteFile("sample.res", edits.Edited("file", edited.Finish()));
}

CoreRecords RecordsOf(const Sample& sample, Edits& edits) {
  CoreRecords records = MakeCoreRecords(sample.language, kArea);
  if (sample.colors == kBlack) MakeMonochrome(records);
  if (sample.calibrated) records.job.mw_type |= KVCG_MW_BRS;
  if (edits.Flag("job.diffused")) records.page.halftone_type = 6;
  if (edits.Flag("job.borderless")) records.job.ex_option |= KVCG_EX_TB | KVCG_EX_T4 | KVCG_EX_KV;
  if (edits.Flag("job.page_gap")) records.job.ex_option2 |= KVCG_EX2_PAGE_GAP;
  if (edits.Flag("job.sheet")) records.job.bin_ID = 4;
  return records;
}

}  // namespace

int SampleCount() { return std::size(kSamples); }

bool Run(int sample, Edits& edits) {
  Calibrate(kSamples[sample].calibrated, edits);
  const CoreRecords records = RecordsOf(kSamples[sample], edits);
  Printer printer(edits);
  // Declared after printer, which its callback refers to, so the job is destroyed first.
  CoreJob job(WriteResourceFile(kSamples[sample].colors, edits),
              [&](Bytes bytes) { return printer.Take(bytes.data(), bytes.size()); });
  if (job.Start(records.job) != 0) return false;

  // A failure ends nothing: a careless caller goes on.
  const int channels = records.job.src_format == 0 ? 1 : 3;
  // One byte a pixel when src_format is 0, three otherwise: 24 x 10 pixels take 240 or 720 bytes.
  Block pixels = Pixels(kArea.x * kArea.y * channels, edits.Seed());
  bool printed = job.StartPage(records.page) == 0;
  printed &= job.PrintBand(pixels, kArea.x, 0, kArea.y) == 0;
  std::vector<uint32_t> ink(12);
  GetInkAmount(job.handle(), ink.data());
  printed &= job.EndPage() == 0;
  // End stands left of && so that it is called even when an earlier step failed.
  return job.End() == 0 && printed;
}

}  // namespace kvcg::fuzz
