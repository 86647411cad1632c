// Drives the JPEG encoder, and the decoders that others wrote.
#pragma once

#include <vector>

#include "imaging/jpeg/api.h"
#include "tools/printer/image.h"

namespace kvcg::test {

using Chunks = std::vector<std::vector<uint8_t>>;

// The records of the two encode buffers.
SDataPattern BaselinePattern();
SDataPattern ExtendedPattern();

// Lays the image out as the pattern says, with noise in the spare bytes and between the rows.
// The first chunk is the header and the last the end of the stream.
Chunks EncodeJpeg(const tools::Image& image, SDataPattern pattern, size_t capacity = 32768);
std::vector<uint8_t> Join(const Chunks& chunks);

// Both fail the test on any warning, and give the whole frame with its white extension.
tools::Image DecodeWithLibjpeg(Bytes stream);
tools::Image DecodeWithJpegProgram(Bytes stream);

// The quantised blocks of each component, in natural order, row after row.
std::vector<std::vector<jpeg::Block<int16_t>>> ReadCoefficients(Bytes stream);

// The DHT segments that libjpeg writes by default, which are those of T.81 Annex K.
std::vector<std::vector<uint8_t>> ExampleHuffmanSegments();

}  // namespace kvcg::test
