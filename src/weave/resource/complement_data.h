// What the weave resource holds for the nozzle-loss complement.
#pragma once

#include "weave/resource/reader.h"

namespace kvcg::weave {

// The complement's modules, as bits of the words that switch them on or name them.
constexpr uint32_t kComplementFacade = 0x1;
constexpr uint32_t kComplementPassMask = 0x2;
constexpr uint32_t kComplementCollector = 0x4;
constexpr uint32_t kComplementSelection = 0x8;

// `count` tables of mask values.
struct PassMaskTables {
  int rows = 0;
  int columns = 0;
  int count = 0;
  Table<uint16_t> values;
};

struct PassMaskRecord {
  PassMaskTables first;
  PassMaskTables second;
};

struct PassMaskResource {
  Table<PassMaskRecord> records;
  // The mask table: groups x rows_per_group rows of `columns` bytes.
  int columns = 0;
  int rows_per_group = 0;
  int groups = 0;
  Bytes masks;
  // From the unit.
  int unit_count = 0;
  Bytes unit_kinds;
};

// The method for mask values from each lower bound on.
struct SelectionResource {
  Bytes lower_bounds;
  Bytes methods;
};

struct ComplementResource {
  SelectionResource selection;
  PassMaskResource pass_mask;
};

void PMC_LoadModelResource(ResourceReader& in, PassMaskResource& resource);
void PMC_LoadUnitResource(ResourceReader& in, PassMaskResource& resource);
void CMS_LoadUnitResource(ResourceReader& in, SelectionResource& resource);

// Read the part of the module that `kind` names, if it has one.
void LNC_LoadModelResource(uint32_t kind, ComplementResource& resource, ResourceReader& in);
void LNC_LoadUnitResource(uint32_t kind, ComplementResource& resource, ResourceReader& in);

}  // namespace kvcg::weave
