// The run-length code of raster commands. A repeat is the byte 1 - length and the value; a literal
// is the byte length - 1 and its bytes.
#pragma once

#include "platform/bytes.h"

namespace kvcg::weave {

// The room that the coders need; they may use all of it as scratch.
constexpr size_t RunLengthRoom(size_t count) { return 2 * count; }

// Both return the size of the code. The size of `parameter` is the shortest run that becomes a
// repeat. The first coder's literals are at least that long, even where that swallows the start of
// a run; the second one's end at every such run.
size_t KVC_RunLengthEncoding_Plus(Bytes line, uint8_t* code, int8_t parameter);
size_t KVC_RunLengthEncoding_Minus(Bytes line, uint8_t* code, int8_t parameter);

// What the coder that the sign of `parameter` picks would write: the size, and the code of zeros.
size_t RunLengthSize(Bytes line, int8_t parameter);
size_t EncodeZeros(size_t count, uint8_t* code, int8_t parameter);

}  // namespace kvcg::weave
