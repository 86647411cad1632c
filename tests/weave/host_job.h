// A job that weaves on the host, and pages for it.
#pragma once

#include "tests/support/data.h"
#include "tests/weave/head_printer.h"
#include "tests/weave/rig.h"
#include "weave/host/host_driver.h"

namespace kvcg::test {

using Lines = std::vector<tools::Block>;

class HostJob : private TestPlatform, public WeaveJob {
 public:
  // Of the first two inks, on the unit's first paper source.
  HostJob(const tools::WeaveModel& model, int length);

  // Mostly noise, with ragged ends and blank stretches.
  Lines RandomLines(Random& random, int count) const;
  // The dots that `lines` stand for, from raster `first` up to `end`, which become 0 and on.
  Dots DotsOf(const Lines& lines, int left_offset, int first = 0, int end = INT32_MAX) const;
  // Draws them in blocks of any size, leaving blank ones out.
  void DrawInPieces(const Lines& lines, Random& random);
  // Takes what was sent so far.
  tools::Block TakeSent() { return std::exchange(sent, {}); }
  // For the operations that no entry point reaches: starts the job on a driver of its own.
  weave::HostDriver& StartDriver(bool takes_passes_back = false);

  testing::AssertionResult HasPrinted(const Dots& expected);
  // Runs a whole page of random lines.
  testing::AssertionResult PrintsPage(Random& random, int left_offset);

  // How DrawInPieces hands its lines over: blank lines as null ones, blank blocks drawn too, and
  // rubbish between the planes of a line.
  bool careless_blanks = false;
  int plane_padding = 0;
  // A length that each page sets for itself once it has started; 0 keeps the job's.
  int page_length = 0;

 private:
  tools::WeaveModel m_model;
  weave::Platform m_platform{table};
  Owned<weave::HostDriver> m_driver;
};

}  // namespace kvcg::test
