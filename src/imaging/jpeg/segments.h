// Markers and marker segments (T.81 Annex B).
#pragma once

#include "imaging/jpeg/output_stream.h"
#include "platform/bytes.h"

namespace kvcg::jpeg {

enum class Marker : uint8_t {
  kSof0 = 0xC0,  // baseline frame
  kSof1 = 0xC1,  // extended sequential frame
  kDht = 0xC4,
  kSoi = 0xD8,
  kEoi = 0xD9,
  kSos = 0xDA,
  kDqt = 0xDB,
  kApp0 = 0xE0,
  kApp1 = 0xE1,
  kApp14 = 0xEE,
  kCom = 0xFE,
};

// A segment's marker and length field.
inline constexpr size_t kSegmentOverhead = 4;
inline constexpr size_t kMaxSegmentBody = 0xFFFF - 2;

inline void WriteMarker(COutputStream& out, Marker marker) {
  const uint8_t bytes[] = {0xFF, static_cast<uint8_t>(marker)};
  out.CopyByte(bytes);
}

inline void StartSegment(COutputStream& out, Marker marker, size_t body_size) {
  uint8_t length[2];
  StoreBe<uint16_t>(length, sizeof length + body_size);
  WriteMarker(out, marker);
  out.CopyByte(length);
}

inline void WriteSegment(COutputStream& out, Marker marker, Bytes body) {
  StartSegment(out, marker, body.size());
  out.CopyByte(body);
}

}  // namespace kvcg::jpeg
