// Fields at bare addresses, for tables whose bounds are already checked, under the names that the
// colour engine and the calibration generator have for them.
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

// In the generator's forms a null address reads as 0 and takes nothing.
template <auto kLoad>
constexpr auto LoadOrZero(const uint8_t* field) {
  return field != nullptr ? kLoad(field) : decltype(kLoad(field)){0};
}

template <std::integral T>
constexpr void StoreLeUnlessNull(uint8_t* field, T value) {
  if (field != nullptr) StoreLe<T>(field, value);
}

inline constexpr auto& CDG_LeToUint16 = LoadOrZero<LeToUint16>;
inline constexpr auto& CDG_LeToInt16 = LoadOrZero<LeToInt16>;
inline constexpr auto& CDG_LeToUint32 = LoadOrZero<LeToUint32>;
inline constexpr auto& CDG_LeToInt32 = LoadOrZero<LeToInt32>;
inline constexpr auto& CDG_BeToUint16 = LoadOrZero<BeToUint16>;
inline constexpr auto& CDG_BeToInt16 = LoadOrZero<BeToInt16>;
inline constexpr auto& CDG_BeToUint32 = LoadOrZero<BeToUint32>;
inline constexpr auto& CDG_BeToInt32 = LoadOrZero<BeToInt32>;
inline constexpr auto& CDG_Uint16ToLe = StoreLeUnlessNull<uint16_t>;
inline constexpr auto& CDG_Int16ToLe = StoreLeUnlessNull<int16_t>;
inline constexpr auto& CDG_Uint32ToLe = StoreLeUnlessNull<uint32_t>;
inline constexpr auto& CDG_Int32ToLe = StoreLeUnlessNull<int32_t>;

}  // namespace kvcg
