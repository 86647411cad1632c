// Packed blocks of the colour engine and the calibration generator: a magic, two sizes, a stream.
#pragma once

#include "platform/byte_reader.h"
#include "platform/heap.h"
#include "resource/packed_stream.h"

namespace kvcg {

inline constexpr int kErrPackedStream = -200;
inline constexpr int kErrPackedLut = -300;

// Any other block is used as it is.
bool IsPackedBlock(Bytes block);

// Unpacks what follows a packed block's magic. Throws kErrPackedStream or Truncated.
Vector<uint8_t> DQMDecompress(ByteReader in, PackedStreamDecoder& decoder, Heap& heap);

// The content of a packed block. A LUT that was stored plane by plane comes back node by node.
// Throws one of the two codes above, or std::bad_alloc.
Vector<uint8_t> UnpackBlock(Bytes block, PackedStreamDecoder& decoder, Heap& heap);

}  // namespace kvcg
