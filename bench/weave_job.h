// A job of the weave engine on the sample's resources, whose commands are dropped.
#pragma once

#include "kvcg/irac.h"
#include "tools/printer/image.h"
#include "tools/resource/sample_weave.h"

namespace kvcg::bench {

// Of one ink, at two bits a dot. Failures are thrown as std::runtime_error.
class WeaveJob {
 public:
  enum class Weaver { kPrinter, kHost };

  // The rows of `dots` repeat down a page of `length` rasters.
  WeaveJob(Weaver weaver, const tools::Image& dots, int length);
  ~WeaveJob() { IRAC_EndJob(m_instance); }
  WeaveJob(const WeaveJob&) = delete;
  WeaveJob& operator=(const WeaveJob&) = delete;

  void PrintPage();

 private:
  const tools::Image& m_dots;
  const int m_length;
  tools::Block m_weave = WriteWeaveResource(tools::SampleWeaveModel());
  tools::Block m_direct = WriteDirectMode(tools::SampleDirectMode());
  IRAC_INSTANCE_DEF* m_instance = nullptr;
};

}  // namespace kvcg::bench
