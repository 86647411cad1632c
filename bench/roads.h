// Whole jobs on the sample resources, on each of the roads that a page can take. Their output is
// dropped unless it is asked for, and their failures are thrown as std::runtime_error.
#pragma once

#include <cstdio>
#include <string>

#include "tests/support/scratch.h"
#include "tools/filter/core_job.h"
#include "tools/printer/image.h"
#include "tools/resource/sample.h"

namespace kvcg::bench {

class SampleFile {
 public:
  explicit SampleFile(const tools::SampleOptions& options = {})
      : m_path(m_directory.Write("sample.res", tools::SampleResources(options).Finish())) {}

  const std::string& path() const { return m_path; }

 private:
  test::ScratchDirectory m_directory;
  std::string m_path;
};

enum class Until { kPageEnd, kFirstStrip };

// The rows of `tile` repeat down the page. Returns the page's size in pixels. The stream goes to
// `output` where there is one.
POINT PrintThroughFrontEnd(const SampleFile& resources, const std::string& page_size,
                           const tools::Image& tile, Until until = Until::kPageEnd,
                           FILE* output = nullptr);

// `band` repeats down the page.
void PrintThroughCore(const SampleFile& resources, const tools::CoreRecords& records,
                      tools::Image& band, FILE* output = nullptr);

}  // namespace kvcg::bench
