// The "MCRO" resource: which measured curve each dot size of a weave uses.
#pragma once

#include <array>
#include <string_view>

#include "calibration/curves/levels.h"
#include "platform/byte_reader.h"

namespace kvcg::calibration {

struct MicroInfo {
  uint8_t base;
  uint8_t count;  // as stored, so possibly more than there are values
  std::array<uint8_t, kMaxDotSizes> values;
};

MicroInfo ReadMicroInfo(ByteReader& in);

struct MicroResParser {
  Bytes entries;
};

constexpr int kErrNoMicroEntry = 1610;

MicroResParser CDG_CreateMicroResParser(Bytes block);

// Only the first eight characters of a name count. Throws kErrNoMicroEntry.
MicroInfo CDG_GetMicroResData(const MicroResParser& table, std::string_view name);

}  // namespace kvcg::calibration
