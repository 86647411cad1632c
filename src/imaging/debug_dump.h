// Writes bands, strips and halftoned dots to files that a viewer opens; for use while debugging.
// Each kind goes to a folder of its own below GetOndelTempPath(), numbered from 0000. A dump whose
// folder is missing is skipped.
#pragma once

#include "kvcg/types.h"
#include "platform/bytes.h"

namespace kvcg {

// To BANDBMP. Takes the size of `rectangle`; `band` is its first pixel.
void _DEBUG_DUMP_BANDBITMAP(size_t bytes_per_line, const uint8_t* band, const RECT& rectangle,
                            int pixel_format);

enum class StripPiece { kFirst = 0, kMiddle = 1, kLast = 2 };

// To BANDJPEG.
void _DEBUG_DUMP_JPEGBITMAP(Bytes bytes, StripPiece piece);

// The inks of a line of dots, by their count.
enum class DotLayout { kBlack = 1, kCmy = 3, kCmyk = 4, kCmykLight = 6 };

struct DotDump {
  int width;
  const uint8_t* dots;  // one line of each ink, read anew by every WRITE
  size_t bytes_per_ink;
  int bits_per_dot;
  DotLayout layout;
  int lines;
};

// To DQMOUT: INITIALIZE, then per picture BEGIN, a WRITE for each line from the top, and END.
void _DEBUG_DUMP_DQMOUT_INITIALIZE(const DotDump& dump);
void _DEBUG_DUMP_DQMOUT_BEGIN();
void _DEBUG_DUMP_DQMOUT_WRITE();
void _DEBUG_DUMP_DQMOUT_END();

}  // namespace kvcg
