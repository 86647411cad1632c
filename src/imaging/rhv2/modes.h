// The heart of RHV2: one part of a line as runs and predicted values.
#pragma once

#include "imaging/rhv2/codes.h"
#include "platform/bytes.h"

namespace kvcg::rhv2 {

// The same part of the line before; all zeros above a first line.
struct Above {
  // What the residual of line[x] is taken from.
  uint8_t Predict(const uint8_t* line, size_t x) const {
    if (x == 0) return values[0];
    return first_line ? line[x - 1] : (values[x] + line[x - 1]) >> 1;
  }

  Bytes values;
  bool first_line;
};

// What coder and decoder both know of one component.
struct ModeState {
  void NoteValue(uint8_t value) {
    if (value == last) return;
    other = last;
    last = value;
  }

  // For a run whose length was written, other than one that repeats the line above.
  void NoteRun(size_t length) {
    if (length == last_run) repeated_run = length;
    last_run = length;
  }

  uint8_t last = 255;  // the value of the last pixel
  uint8_t other = 0;   // the most recent value that differs from it
  Context context = kAfterOther;
  size_t last_run = 1;
  size_t repeated_run = 1;  // the last length that came twice in a row
};

// Returns the length of the segment. Bytes for which `out` has no room are counted and dropped.
size_t CodeModes(Bytes part, const Above& above, ModeState& state, MutableBytes out);

// False unless the segment is exactly one part.
bool DecodeModes(Bytes segment, const Above& above, ModeState& state, MutableBytes part);

}  // namespace kvcg::rhv2
