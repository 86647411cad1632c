// Packs resources. The library only unpacks, and the two share no code.
#pragma once

#include "platform/bytes.h"
#include "tools/resource/resource_writer.h"

namespace kvcg::tools {

// The bare bit stream.
Block PackStream(Bytes content);

// The bare bit stream with every byte a literal, so that the content alone decides how often each
// symbol comes.
Block PackLiterals(Bytes content);

// A packed block of the colour engine or the calibration generator.
Block PackBlock(Bytes content);

// A LUT resource whose table of `nodes` nodes begins at `table_offset`, stored plane by plane.
Block PackLutBlock(Bytes lut, size_t table_offset, size_t nodes, size_t node_size);

}  // namespace kvcg::tools
