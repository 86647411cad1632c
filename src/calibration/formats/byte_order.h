// Fields at bare addresses, for the tables that are filled in place. A null address reads as 0 and
// takes nothing.
#pragma once

#include "platform/bytes.h"

namespace kvcg::calibration {

// The loader is a template argument, so readers for both byte orders share this one null check.
// Overloads are settled by T, which fixes the width that is read.
template <std::integral T, T (*kLoad)(const uint8_t*)>
constexpr T LoadField(const uint8_t* field) {
  return field != nullptr ? kLoad(field) : 0;
}

template <std::integral T>
constexpr void StoreField(uint8_t* field, T value) {
  if (field != nullptr) StoreLe<T>(field, value);
}

// These are references to instantiated functions, so they can be called like functions and add no
// wrapper of their own.
inline constexpr auto& CDG_LeToUint16 = LoadField<uint16_t, LoadLe>;
inline constexpr auto& CDG_LeToInt16 = LoadField<int16_t, LoadLe>;
inline constexpr auto& CDG_LeToUint32 = LoadField<uint32_t, LoadLe>;
inline constexpr auto& CDG_LeToInt32 = LoadField<int32_t, LoadLe>;
inline constexpr auto& CDG_BeToUint16 = LoadField<uint16_t, LoadBe>;
inline constexpr auto& CDG_BeToInt16 = LoadField<int16_t, LoadBe>;
inline constexpr auto& CDG_BeToUint32 = LoadField<uint32_t, LoadBe>;
inline constexpr auto& CDG_BeToInt32 = LoadField<int32_t, LoadBe>;
// Each alias fixes T, so an argument is converted to the field's width at the call: 0x12345 given
// to CDG_Uint16ToLe is stored as the bytes 45 23.
inline constexpr auto& CDG_Uint16ToLe = StoreField<uint16_t>;
inline constexpr auto& CDG_Int16ToLe = StoreField<int16_t>;
inline constexpr auto& CDG_Uint32ToLe = StoreField<uint32_t>;
inline constexpr auto& CDG_Int32ToLe = StoreField<int32_t>;

}  // namespace kvcg::calibration
