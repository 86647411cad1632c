// Writes the two resources of the weave engine. The defaults make the least that weaves: one head
// of seven nozzles at pitch 4, which feeds by seven rasters.
#pragma once

#include <array>
#include <optional>

#include "platform/bytes.h"
#include "tools/resource/resource_writer.h"

namespace kvcg::tools {

using Numbers = std::vector<int64_t>;

inline constexpr uint16_t kWeaveResourceId = 256;
inline constexpr uint16_t kDirectResourceId = 768;

// Engine ink codes, and the printer colour code of each.
struct WeaveInks {
  Block inks{0, 1, 2, 3};
  Block colors{0x00, 0x02, 0x01, 0x04};
};

struct DirectMode {
  int version = 1;
  uint32_t lines_per_band = 8;
  int run_length = 3;
  WeaveInks table{};
};

struct WeaveLayer {
  struct Bound {
    int method = 0;
    int value = 0;
  };

  int kind = 1;  // head x 200 + subkind, whatever the version stores
  int start = 0;
  int end = 0;
  Numbers feeds{7};
  std::vector<std::array<int, 2>> ranges{{0, 7}};  // one per feed
  Numbers identifiers{1};
  Numbers second_identifiers{1};
  Numbers masks{};  // none, or one per feed
  Bound start_bound{};
  Bound end_bound{};
};

struct WeaveAlignmentRow {
  int length = 7;
  int adds_remainder = 0;
  int shift = 0;
  int phase = 0;
  int selector = 0;
};

using WeaveModeKey = std::array<int, 2>;

struct WeaveModeBlock {
  WeaveModeKey key{1, 0};
  int pitch = 4;
  int origin = 24;
  uint32_t flags = 0;
  int second_flags = 0;
  std::vector<WeaveLayer> layers{{}};
  std::vector<WeaveAlignmentRow> bottom_alignment{{}};
  std::vector<WeaveAlignmentRow> transfer_alignment{};
  std::vector<WeaveAlignmentRow> switching_alignment{};
  Numbers null_pass_kinds{};
  Numbers null_passes{};
  int feed_reduction = 0;
  int transfer_shift = 0;
  Numbers extra_nozzles{};
};

struct WeaveSource {
  int source = 1;  // in rising order within a unit
  int head_top_base = -24;
  int head_top_method = 0;
  int top_not_printed = 0;
  int bottom_not_printed = 0;
  int minimum_length = 1;
  int prebuffering_raster = -1;
  int first_switching_raster = 0;
  int switching_method = -1;
  int second_switching_adjustment = 0;
  int buffer_depth = 32;
  std::array<WeaveModeKey, 4> mode_keys{{{1, 0}}};  // for the logics that the unit has
};

// Which of the fields are stored follows from `kind`.
struct WeaveMaskSet {
  int kind = 0x10;
  int pass_count = 1;
  Numbers levels{0x55};
  std::array<int, 3> threshold{};    // row length, matrix, row step
  std::array<int, 3> level_range{};  // unused, first, last
  std::array<int, 2> table{};        // row length, mask table
};

struct WeaveCommands {
  int dot_size = 0x11;
  uint32_t method = 0x20;
  int run_length = 3;
  int base_resolution = 1440;
  int horizontal_resolution = 360;
  int vertical_resolution = 90;
  int head_resolution = 360;
  int flags = 0;
  Block settings{};
  Block source_colors{};  // with flag 0x1
  Block target_colors{};
};

// The optional records are stored when `functions` has their bit.
struct WeaveUnit {
  uint32_t id = 1;
  int horizontal_resolution = 360;
  int vertical_resolution = 360;
  int bits_per_dot = 2;
  int passes_per_cycle = 4;
  int phase_count = 1;
  uint32_t unit_flags = 0;
  uint32_t functions = 0;
  int logic_mask = 0x1;
  std::vector<WeaveSource> sources{{}, {.source = 3}};
  Block colors{0x00, 0x02, 0x01, 0x04};  // of head 0
  int head_color_step = 0;  // from the code of a colour on one head to that on the next
  Numbers color_offsets{};  // 0 for colours beyond them
  Block head_use{};         // 1 for heads beyond them
  std::vector<WeaveMaskSet> mask_sets{};
  Block index_nozzle_phases{};
  int mask_rows = 0;
  Numbers set_indices{};
  int auto_bottom_fixed_length = 0;
  std::array<int, 2> logic_values{};
  int footer_identifier_limit = 2;  // 0x20

  struct {
    int slots = 0;
    Block colors{};
    Block inks{};
    Numbers rows{};
  } areas{};  // 0x40
  struct {
    int numerator = 0;
    Numbers corrections{};
  } vertical_correction{};  // 0x100
  struct {
    int kind = 0;
    int count = 1;
    Block colors{};  // heads x colours x count
  } split{};         // 0x200
  struct {
    Numbers values{0, 0, 0};
    int cycle = 0;
    Block colors{};
  } mono_color{};                        // 0x400
  std::array<uint8_t, 8> byte_record{};  // 0x800
  struct {
    int numerator = 0;
    Numbers passes{};
    Numbers offsets{};
  } horizontal_table{};  // 0x2000
  struct {
    int stacks = 0;
    Numbers starts{};  // colours x stacks, as are the next two
    Numbers halftone_indices{};
    Block area_inks{};  // none: no inks are assigned
    bool stacked_per_line = false;
  } layered_halftone{};  // 0x10000
  struct {
    int resolution = 0;
    Numbers shifts{};
  } slant_shift{};                         // 0x20000
  std::vector<Numbers> discharge_areas{};  // 0x40000
  struct {
    int count = 0;
    Block kinds{};
  } pass_masks{};  // 0x80000
  struct {
    Block lower_bounds{};
    Block methods{};
  } selection{};  // 0x200000

  WeaveCommands commands{};
};

struct WeaveThresholdMatrix {
  int width = 1;
  Block values{};
};

struct WeaveMaskTable {
  int period = 1;
  Block rows{};
  std::array<Block, 2> row_values{};  // these and the boundaries from version 1.4
  Numbers boundaries{};
};

struct WeavePassMasks {
  struct Tables {
    int a = 1;
    int b = 1;
    Numbers values{};  // a whole number of tables
  };

  std::vector<std::array<Tables, 2>> records{};
  int columns = 1;
  int groups = 1;
  Block masks{};  // from version 1.4 there may be none
};

// An optional table is stored when it is not empty.
struct WeaveModel {
  int minor_version = 7;
  int length_denominator = 360;
  int auto_bottom_length = 0;
  Numbers nozzles{7};  // per head
  Numbers overlaps{};
  Numbers margins{0, 0};
  Numbers slant_steps{};  // per nozzle line, as are the next two
  Numbers head_columns{};
  Numbers line_kinds{};
  std::optional<int> nozzle_resolution{};

  Numbers gradation_bases{};
  Numbers one_bit_rotation_base{};
  Numbers two_bit_rotation_base{};
  Numbers one_bit_offsets{};
  Numbers two_bit_offsets{};
  std::vector<WeaveThresholdMatrix> threshold_matrices{};
  std::vector<WeaveMaskTable> mask_tables{};
  Numbers variant_offsets{};
  Numbers reading_positions{};
  std::optional<WeavePassMasks> pass_masks{};

  WeaveInks table{};
  std::vector<WeaveUnit> units{{}};
  std::vector<WeaveModeBlock> modes{{}};
};

Block WriteDirectMode(const DirectMode& mode);
Block WriteWeaveResource(const WeaveModel& model);
// The packed container of a weave resource.
Block PackWeaveResource(Bytes resource);

}  // namespace kvcg::tools
