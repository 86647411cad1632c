/*
 * Reads the complement's tables field after field from one reader, so each function has to consume
 * the fields in stored order, even one that it discards. The two LNC functions pass the reader on
 * to the module that the kind word names. Versions from 4 on use a layout in which a flag word can
 * leave out the mask table.
 */
#include "weave/resource/complement_data.h"

namespace kvcg::weave {
namespace {

constexpr int kErrSelectionMemory = 8030;
constexpr int kErrPassMaskMemory = 8032;

constexpr uint32_t kHasTable = 0x1;
// Two 16-bit fields and an 8-bit count of 0 make the smallest record.
constexpr size_t kEmptyRecordSize = 5;

bool HasNewLayout(const ResourceReader& in) { return in.version().From(4); }

PassMaskTables ReadTables(ResourceReader& in) {
  // Braced initialisers are evaluated from left to right, so rows, columns and count are read in
  // that order.
  PassMaskTables tables{in.I16(), in.I16(), in.I8(), {}};
  if (tables.count > 0) {
    tables.values =
        in.Values<uint16_t>(kErrPassMaskMemory, tables.count, tables.rows, tables.columns);
  }
  return tables;
}

PassMaskRecord ReadRecord(ResourceReader& in) {
  const PassMaskTables first = ReadTables(in);
  // A second set is stored only behind a first one that has tables.
  return {first, first.count > 0 ? ReadTables(in) : PassMaskTables{}};
}

}  // namespace

void PMC_LoadModelResource(ResourceReader& in, PassMaskResource& resource) {
  // Older layouts have no flag word and always carry the masks; the short circuit keeps the reader
  // from taking one there.
  const bool has_masks = !HasNewLayout(in) || (in.U32() & kHasTable) != 0;
  resource.records =
      in.Records<PassMaskRecord>(kErrPassMaskMemory, in.I8(), kEmptyRecordSize, ReadRecord);
  if (!has_masks) return;
  resource.columns = in.I8();
  resource.rows_per_group = in.U16();
  resource.groups = HasNewLayout(in) ? in.I8() : 1;
  resource.masks = in.Values<uint8_t>(kErrPassMaskMemory, resource.groups, resource.rows_per_group,
                                      resource.columns);
}

void PMC_LoadUnitResource(ResourceReader& in, PassMaskResource& resource) {
  resource.unit_count = in.U8();
  if (!HasNewLayout(in)) in.Skip(1);
  resource.unit_kinds = in.Values<uint8_t>(kErrPassMaskMemory, in.U16());
}

void CMS_LoadUnitResource(ResourceReader& in, SelectionResource& resource) {
  if ((in.U32() & kHasTable) == 0) return;
  const int count = in.U8();
  resource.lower_bounds = in.Values<uint8_t>(kErrSelectionMemory, count);
  resource.methods = in.Values<uint8_t>(kErrSelectionMemory, count);
}

void LNC_LoadModelResource(uint32_t kind, ComplementResource& resource, ResourceReader& in) {
  if ((kind & kComplementPassMask) != 0) PMC_LoadModelResource(in, resource.pass_mask);
}

void LNC_LoadUnitResource(uint32_t kind, ComplementResource& resource, ResourceReader& in) {
  if ((kind & kComplementPassMask) != 0) {
    PMC_LoadUnitResource(in, resource.pass_mask);
  } else if ((kind & kComplementSelection) != 0) {
    CMS_LoadUnitResource(in, resource.selection);
  }
}

}  // namespace kvcg::weave
