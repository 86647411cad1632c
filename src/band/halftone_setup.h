// What the job object tells a band processor about a page.
#pragma once

#include <array>

#include "kvcg/core.h"
#include "platform/bytes.h"
#include "printmode/media_options.h"
#include "printmode/print_info.h"
#include "resource/ink_code.h"

namespace kvcg {

class CBRS;
class CDQMDLL;
class CEncodeBuffer;
class CMWCmd;
class COndelBuffer;
class COndelSpooler;
class COutModule;
class CQRSL3V1;

// Nothing here is owned. The parts outlive the processor; `lpHTStruct` and the tables need only
// last through its constructor. Sizes are in source pixels and rows.
struct tagHTINITSTRUCT {
  int nPrtFormat = 0;   // the bands' PixelFormat, after widening
  int output_type = 0;  // the engine's ink set; kPrtFormatMono is black alone
  int print_width = 0;
  int page_length = 0;  // with the gap
  int page_gap = 0;     // rows of paper above the picture, by which the job object moves its bands
  int media_type = 0;
  bool micro_weave = false;  // mw_type bit 0
  bool super_weave = false;  // mw_type bit 1
  bool flip_h = false;
  bool flip_v = false;
  int cm_sub_type = -1;
  int bits_per_color = -1;       // -1: the resolution buffer's
  int input_format = 0;          // the PixelFormat that the print mode wants for the engine
  int attribute_source = 0;      // 2: attributes may come from each pixel's fourth byte ...
  uint16_t attribute_flags = 0;  // ... when bit 1 is set here
  COndelBuffer* buffer = nullptr;
  const HTSTRUCT3* lpHTStruct = nullptr;
  CDQMDLL* engine = nullptr;
  COutModule* output = nullptr;  // command language 2
  bool composite_black = false;
  bool has_duties = false;
  std::array<int, kMaxOutputInks> duties = Repeated<kMaxOutputInks>(kFullDuty);
  RECT border = {-1, -1, -1, -1};
  int border_flags = 0;
  int attribute_clear = 1;
  int attribute_mode = 0;
  bool halftone_blank = false;  // blank paper gets ink too, so it goes through the engine
  const char* resource_path = nullptr;
  POINT layout_offset = {};
  CBRS* banding = nullptr;
  void* m_lpResourceData = nullptr;  // the context of the engine's resource callbacks
  int text_enhance = 0;
  int ht_sub_type = -1;
  int group_size = 2;  // rows per engine call: 2 or 4
  int output_rows = 2;
  COndelSpooler* spooler = nullptr;
  CQRSL3V1* commands = nullptr;            // command language 3
  CEncodeBuffer* encode_buffer = nullptr;  // command language 3
  POINT src_resolution = {};
  POINT prt_resolution = {};
  bool two_level_gray = false;
  bool skip_leading_blank = false;  // blank rows above the first printed one are left out
  bool top_skip = false;            // blank rows at the top are fed past, not woven
  CMWCmd* generator = nullptr;
  Bytes ims_table;       // command language 2
  Bytes raster_section;  // command language 3
  Bytes ims_section;     // command language 3
  int line_step = 1;     // the engine sees every n-th row and pixel
  bool b16BitColorMode = false;
  bool bPlanarFormat = false;
  Bytes cid_data;  // the ".HC1" file: the printer's identification block
  uint32_t unit = 0;
  bool count_dots = true;  // when false, language 3 spares itself the halftoning that only counts
};

}  // namespace kvcg
