// Gathers a page's lines into the two-line bands that the core takes.
#pragma once

#include <functional>

#include "frontend/raster_line.h"
#include "kvcg/core.h"
#include "platform/heap.h"

namespace kvcg::frontend {

// Lives for one job. Its functions return a front-end code.
class BandGatherer {
 public:
  using BandSink =
      std::function<ERR_CODE(const RECT& clip, const BANDBMP& bitmap, const RECT& band)>;

  explicit BandGatherer(BandSink sink);

  // Lines beyond `line_limit` are dropped.
  void StartPage(int line_limit);

  // Sends a full pair only when the line after it arrives, so that an abort can still drop it.
  // Throws std::bad_alloc.
  int pipeRasterOut(const RasterLine& line);

  int SendPendingLines();

 private:
  BandSink m_sink;
  Vector<uint8_t> m_slots;
  RECT m_band{};  // the lines that are pending; its bottom is the number of lines taken
  int m_line_limit = 0;
};

}  // namespace kvcg::frontend
