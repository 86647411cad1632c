// The four records that the loader builds for one unit and paper source. Their tables live as long
// as the loader.
#pragma once

#include <array>

#include "kvcg/irac.h"
#include "weave/resource/complement_data.h"
#include "weave/resource/mask_data.h"
#include "weave/resource/mode.h"

namespace kvcg::weave {

// What a unit does, and which optional parts it stores.
enum class Function : uint32_t {
  kBlankSkip = 0x1,
  kAutoBottom = 0x2,
  kTopOfPageCommand = 0x4,
  kFooterPositioning = 0x20,
  kAreaColors = 0x40,  // several inks share a colour column: head connection
  kMasksPerPage = 0x80,
  kVerticalCorrection = 0x100,
  kSplit = 0x200,
  kMonoColorSwitching = 0x400,
  kByteRecord = 0x800,
  kSlantCorrection = 0x1000,
  kHorizontalTable = 0x2000,
  kCuring = 0x4000,
  kLayeredHalftone = 0x10000,
  kSlantShift = 0x20000,
  kDischargeAreas = 0x40000,
  kPassMaskComplement = 0x80000,
  kComplementSelection = 0x200000,
};

// The printer colour code of each engine ink code.
struct InkTable {
  Bytes inks;
  Bytes colors;
};

struct HeadGeometry {
  // Both count the sub-columns of a split.
  Table<int16_t> nozzles;   // per head
  Table<int16_t> overlaps;  // nozzles that a head shares with the next
  std::array<uint16_t, 2> margins{};

  int count() const { return static_cast<int>(nozzles.size()); }
};

// Inks that stand one below the other in a colour column. Per ink: its column's colour code, its
// own code, and its first nozzle there, which is also its rank in the column.
struct AreaTable {
  int slots = 0;  // the most inks in one column
  Bytes colors;
  Bytes inks;
  Table<int16_t> rows;

  bool empty() const { return inks.empty(); }
};

constexpr int kWeaveLogics = 4;
constexpr int kAutoBottomLogic = 3;

// What the schedule reads.
struct ScheduleData {
  static constexpr uint32_t kNoSecondSwitching = 0xFFFFFFFF;
  static constexpr uint32_t kSwitchingCalculated = 1;

  HeadGeometry heads;
  Table<int16_t> slant_steps;  // per nozzle line
  Bytes colors;                // printer colour codes
  Table<int16_t> color_offsets;
  AreaTable areas;
  std::array<int, kWeaveLogics> mode_of_logic{-1, -1, -1, -1};
  Table<WeaveMode> modes;
  int passes_per_cycle = 0;
  int vertical_resolution = 0;
  uint32_t unit_flags = 0;
  bool has_byte_record = false;
  bool slant_correction = false;
  int32_t head_top_base = 0;
  int head_top_method = 0;
  int length_denominator = 0;
  int32_t auto_bottom_length = 0;  // in 1 / length_denominator inch
  int32_t auto_bottom_fixed_length = 0;
  bool footer_positioning = false;
  int footer_identifier_limit = 2;
  int32_t first_switching_raster = 0;
  uint32_t switching_method = 0;
  int32_t second_switching_adjustment = 0;
  int32_t minimum_length = 0;
  int32_t prebuffering_raster = 0;

  // Null for a logic without a mode.
  const WeaveMode* ModeOf(int logic) const {
    const int index = logic >= 0 && logic < kWeaveLogics ? mode_of_logic[logic] : -1;
    return index < 0 ? nullptr : &modes[index];
  }
  WeaveMode FirstMode() const { return EntryOrZero(modes, 0); }
};

// Every colour column is divided into sub-columns with colour codes of their own.
struct SplitRecord {
  static constexpr uint8_t kNoColor = 255;

  int kind = 0;
  int count = 1;
  Bytes colors;  // heads x colours x count
};

struct HorizontalTable {
  int numerator = 0;
  Table<int16_t> passes;   // per entry
  Table<int16_t> offsets;  // entries x phases
};

struct MonoColorRecord {
  int32_t head_shift = 0;  // rasters between the colour columns and the monochrome one
  int32_t reserved = 0;
  int32_t color_lead = 0;  // rasters by which the buffering area starts earlier in colour
  int cycle = 0;
  Bytes colors;  // that print in monochrome
};

struct VerticalCorrection {
  int numerator = 0;
  Table<int16_t> corrections;
};

// What host-side weaving reads. The optional records hold only with their function flag.
struct NormalModeData {
  Flags<Function> functions;
  HeadGeometry heads;
  IRACS_USE_HEAD use_head{};
  int margin_denominator = 0;
  int horizontal_resolution = 0;
  int vertical_resolution = 0;
  int bits_per_dot = 0;
  int cycle = 0;
  int phase_count = 0;
  int32_t top_not_printed = 0;
  int32_t bottom_not_printed = 0;
  int32_t buffer_depth = 0;
  bool compression = false;  // lines are coded one by one and go out under long headers
  // The ink table: the printer colour code of each engine ink code.
  Bytes ink_codes;
  Bytes ink_colors;
  int color_count = 0;
  Bytes head_colors;  // heads x color_count; with a split, head 0's only
  AreaTable head_connection;
  SplitRecord split;
  HorizontalTable horizontal_table;
  MonoColorRecord mono_color;
  VerticalCorrection vertical_correction;
  Bytes byte_record;
  std::array<int32_t, 2> logic_values{};  // of a unit with weave logic 1 or 2
  MaskTables mask_tables;
  Table<MaskSet> mask_sets;
  Bytes index_nozzle_phases;
  int mask_rows = 0;
  // A set per mask row; with kMasksPerPage, per mask row and colour (or area).
  Table<uint16_t> set_indices;
  ComplementResource complement;
  // Of the layered halftone: the stacked-halftone flag, the ink-assign flag and the stack count.
  bool two_colors_per_ink = false;
  bool layered_halftone = false;
  int layer_count = 0;
};

// The unit's printer-command settings.
struct CommandPart {
  static constexpr uint32_t kTranslateColors = 0x1;
  static constexpr uint32_t kCodeLineByLine = 0x4;
  static constexpr uint32_t kShortMethod = 0x8;

  uint8_t dot_size = 0;
  uint32_t method = 0;
  Bytes settings;
  int16_t base_resolution = 0;
  int16_t horizontal_resolution = 0;
  int16_t vertical_resolution = 0;
  int8_t run_length = 0;  // 0: no coding; else the sign picks the coder, the size the shortest run
  uint8_t bit_field = 0;
  Bytes source_colors;
  Bytes target_colors;
  uint32_t flags = 0;
};

struct RasterBufferRecord {
  int data_resolution = 0;
  int bits_per_dot = 0;
  int phase_count = 0;
  int head_resolution = 0;
};

}  // namespace kvcg::weave
