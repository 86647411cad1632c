// Readers for fields of tables whose bounds are already checked.
#pragma once

#include "platform/bytes.h"

namespace kvcg {

// The 16-bit readers never extend a sign, whatever their name.
inline constexpr auto& LeToUint16 = LoadLe<uint16_t>;
inline constexpr auto& LeToInt16 = LoadLe<uint16_t>;
inline constexpr auto& LeToUint32 = LoadLe<uint32_t>;
inline constexpr auto& LeToInt32 = LoadLe<int32_t>;
inline constexpr auto& BeToUint16 = LoadBe<uint16_t>;
inline constexpr auto& BeToInt16 = LoadBe<uint16_t>;
inline constexpr auto& BeToUint32 = LoadBe<uint32_t>;
inline constexpr auto& BeToInt32 = LoadBe<int32_t>;

}  // namespace kvcg
