// Which method halftones a colour.
#pragma once

namespace kvcg {

// No table assigns kUBEC.
enum class BinarizeMode { kNone = 0, kDither = 1, kHybridED = 2, kUBEC = 4 };

// Whether the halftone type is one that the binariser has.
bool DQMCheckHtType(int ht_type);

BinarizeMode DQMGetBinarizeMode(int output_type, int ht_type, int halftone_index);

}  // namespace kvcg
