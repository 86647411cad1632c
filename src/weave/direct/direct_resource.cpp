/*
 * Reads the direct driver's stored record into an object that holds the band height, the
 * run-length setting and two parallel tables, one of ink codes and one of colours.
 * STR_Constructor() fetches and parses it, and the fetched bytes are not needed afterwards.
 */
#include "weave/direct/direct_resource.h"

#include "platform/byte_reader.h"
#include "weave/table_store.h"

namespace kvcg::weave {
namespace {

constexpr int kErrRecordMemory = 7301;
constexpr int kErrResourceVersion = 7303;
constexpr int kErrResourceMissing = 7304;
constexpr int kErrInkMissing = 7305;
constexpr int kErrMalformed = 7306;

constexpr int kVersion = 1;

}  // namespace

DirectResource DirectResource::STR_Constructor(Platform& platform) {
  const FetchedResource stored(platform, IRACD_RESOURCE_DIRECT, kErrResourceMissing);
  DirectResource resource(platform);
  AllocatingAs(kErrRecordMemory, [&] {
    TruncatedAs(kErrMalformed, [&] { resource.Parse(stored.bytes(), platform); });
  });
  return resource;
}

// The fields are read strictly in stored order, so each read depends on the ones before it.
void DirectResource::Parse(Bytes stored, Heap& heap) {
  ByteReader in(stored);
  if (in.U16() != kVersion) throw kErrResourceVersion;
  in.Skip(3);
  m_lines_per_band = in.I32();
  // No raster header could announce a taller band.
  if (m_lines_per_band < 1 || m_lines_per_band > INT16_MAX) throw kErrMalformed;
  m_run_length = in.I8();
  const int count = in.I16();
  // Entry i of m_inks goes with entry i of m_colors, which is why one count serves both.
  m_inks = in.Array<uint8_t>(heap, count);
  m_colors = in.Array<uint8_t>(heap, count);
}

void DirectResource::STR_CheckDQMInkCodeExist(uint8_t ink) const {
  if (IndexOf(m_inks, ink) < 0) throw kErrInkMissing;
}

}  // namespace kvcg::weave
