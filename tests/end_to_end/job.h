// A whole job as a row of a table, and the means to print it through the shared library.
#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include "tools/filter/request.h"
#include "tools/printer/image.h"
#include "tools/resource/sample.h"

namespace kvcg::test {

struct JobPage {
  POINT size;
  bool aborted = false;
};

struct Job {
  const char* name;
  // Of the whole stream, its time stamps aside.
  uint32_t checksum = 0;
  tools::SampleOptions sample = {};
  int channels = 3;  // of the pictures: grey, RGB or CMYK

  // Without a language the job goes through the front end, with `choices` beside its defaults. With
  // one it goes through the core interface, on paper that fits each page.
  std::optional<tools::PrinterLanguage> language = {};
  std::vector<tools::OptionChoice> choices = {};

  // What a job through the core interface adds to the plain records.
  uint32_t ex_option = 0;
  uint32_t ex_option2 = 0;
  int halftone_type = 3;
  int bits = 2;
  POINT resolution = {600, 600};
  bool resets = false;  // calls ResetJob between pages

  std::vector<JobPage> pages = {{{320, 192}}};
  int dropped_lines = 0;  // at the top of each page
};

// For GoogleTest, which would dump the bytes.
inline void PrintTo(const Job& job, std::ostream* out) { *out << job.name; }

const std::vector<Job>& AllJobs();

// Ramps above a patchwork on blank paper, different for each page.
tools::Image PictureOf(const Job& job, int page);

struct Printout {
  std::vector<uint8_t> stream;
  // What GetInkAmount said after each page, when the sample counts dots.
  std::vector<std::vector<uint32_t>> ink_amounts;
};

// Throws std::runtime_error when a call of the library fails.
Printout Print(const Job& job, const std::string& resource_path);
Printout Print(const Job& job);

}  // namespace kvcg::test
