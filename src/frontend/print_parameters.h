// What the user's choices become: the core's records and the front end's own view of the page.
#pragma once

#include <optional>

#include "frontend/raster_line.h"
#include "kvcg/core.h"
#include "platform/heap.h"

namespace kvcg::frontend {

// Lengths are in dots at the source resolution.
struct PageInfo {
  int32_t print_width = 0;
  int32_t print_height = 0;
  int32_t page_width = 0;
  int32_t page_height = 0;
  int32_t top_skip = 0;
  bool empty_job = false;  // the release must send a job without pages
  bool parity = false;
  int32_t page_counter = 0;  // 1 until a job's first page has ended
  int32_t second_attribute = 0;
  int32_t third_attribute = 0;
};

struct PrintParameters {
  PRTSTRUCT3 prt{};
  HTSTRUCT3 ht{};
  PageInfo page;
  // The records that `prt` points to.
  Owned<MEDIAOPT> media_opt;
  Owned<CUTCMD> cut_cmd;
  Owned<TRIMINFO> trim_info;
};

// The shape of the lines that a page takes.
void converter_set_rasterinfo_from_parameter_1(RasterInfo& raster, const PRTSTRUCT3& prt);
void converter_set_rasterinfo_from_parameter_2(RasterInfo& raster, const PageInfo& page);

// Nothing for an unknown kind.
std::optional<int> converter_get_page_attribute(const PageInfo& page, int kind);

}  // namespace kvcg::frontend
