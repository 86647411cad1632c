/*
 * Decodes a weave resource front to back into the loader's records and helper modules, for one
 * unit and one paper source. Reading is sequential, so counts, flags and sizes read early decide
 * how many bytes the later steps consume. The parser fills the parts shared by the units first,
 * then the unit's block, then the modes that block names, then the unit's command block. Units,
 * modes and command settings sit in directories that follow one another in the resource, and
 * passing one is what brings the reader to the next. Errors leave as thrown integer codes.
 */
#include "weave/resource/loader.h"

#include <bit>

#include "weave/errors.h"

namespace kvcg::weave {
namespace {

constexpr int kErrUnitMissing = 2001;
constexpr int kErrSourceMissing = 2002;
constexpr int kErrModeMissing = 2003;
constexpr int kErrCommandsMissing = 2004;
constexpr int kErrLoaderMemory = 2005;
constexpr int kErrRecordMemory = 2006;
constexpr int kErrResourceMissing = 2007;
constexpr int kErrResourcePacked = 2009;
constexpr int kErrNozzlesMemory = 2011;
constexpr int kErrOverlapsMemory = 2012;
constexpr int kErrLineValuesMemory = 2013;
constexpr int kErrInkTableMemory = 2016;
constexpr int kErrHorizontalTableMemory = 2017;
constexpr int kErrColorsMemory = 2018;
constexpr int kErrColorOffsetsMemory = 2019;
constexpr int kErrByteRecordMemory = 2021;
constexpr int kErrPhasesMemory = 2022;
constexpr int kErrAreaTableMemory = 2024;
constexpr int kErrSetIndicesMemory = 2025;
constexpr int kErrHeadUseMemory = 2027;
constexpr int kErrAreaTableMissing = 2028;
constexpr int kErrSplitMemory = 2029;
constexpr int kErrMonoColorMemory = 2030;
constexpr int kErrVerticalCorrectionMemory = 2031;
constexpr int kErrModesMemory = 2032;
constexpr int kErrTranslationMemory = 2037;
constexpr int kErrResourceVersion = 2038;

constexpr size_t kHeaderSize = 16;
constexpr size_t kByteRecordSize = 8;
constexpr int kMaxSettingsSize = 256;

// These three bits belong to the module word, which is stored only where From(3) holds; the
// complement bit below belongs to the option word.
constexpr uint16_t kModuleHasNozzleResolution = 0x8;
constexpr uint16_t kModuleHasHeadColumns = 0x10;
constexpr uint16_t kModuleHasLineKinds = 0x20;
constexpr uint16_t kOptionHasComplement = 0x400;

// Bits 0 to 4, one for each paper source that a unit can list.
constexpr unsigned kAllSources = 0x1F;
// Bits 1 and 2 of the unit's logics word.
constexpr unsigned kMonoColorLogics = 0x6;

// The default pair of -1 doubles as the mark of a logic without a mode, so ReadModes also skips a
// stored key of -1, -1.
struct ModeKey {
  int32_t first = -1;
  int32_t second = -1;

  bool operator==(const ModeKey&) const = default;
};
constexpr ModeKey kNoMode;
using ModeKeys = std::array<ModeKey, kWeaveLogics>;

// Braces evaluate left to right, so the first half is read before the second. Without From(2) a
// key takes four bytes and its second half becomes 0, for the unit's keys and the directory's
// alike, so the two still compare equal.
ModeKey ReadModeKey(ResourceReader& in) { return {in.I32(), in.version().From(2) ? in.I32() : 0}; }

// Units, modes and command settings are each stored as a count, the keys, the sizes and the blocks.
class Directory {
 public:
  // Leaves `in` behind the last block.
  Directory(ResourceReader& in, size_t key_size)
      : m_count(in.Count()),
        m_keys(in.Over(in.Take(m_count, key_size))),
        m_sizes(in.Take(m_count, sizeof(uint32_t))) {
    // The sizes have 32 bits but are added in 64, so that several large blocks cannot wrap the
    // total round to a small one.
    uint64_t total = 0;
    // Walks a copy, so that m_sizes itself stays at its start for ForEach.
    for (ByteReader sizes = m_sizes; !sizes.AtEnd();) total += sizes.U32();
    m_blocks = in.Sub(total);
  }

  // Calls `visit` with a reader of each key and one of its block, until it returns true.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    // Works on copies as well, so one directory can be searched repeatedly, as ReadModes does for
    // several keys.
    ResourceReader keys = m_keys;
    ByteReader blocks = m_blocks;
    for (ByteReader sizes = m_sizes; !sizes.AtEnd();) {
      // Blocks have no stored offsets: each begins where the one before ends, so its bytes must be
      // taken even when the visitor rejects it. With sizes 10, 6 and 8 the third block begins at
      // byte 16. The visitor must consume exactly one key per call, or the later keys would no
      // longer match their blocks.
      if (visit(keys, keys.Over(blocks.Take(sizes.U32())))) return;
    }
  }

 private:
  int m_count;
  ResourceReader m_keys;
  ByteReader m_sizes;
  ByteReader m_blocks;
};

// The first block of that unit.
ResourceReader FindUnit(ResourceReader& in, uint32_t unit, int missing_code) {
  // Decides both the key size given to Directory and the width read in the visitor; the two must
  // agree, or the keys drift apart from the blocks.
  const bool wide_ids = in.version().From(2);
  std::optional<ResourceReader> found;
  Directory(in, wide_ids ? 4 : 1).ForEach([&](ResourceReader& key, const ResourceReader& block) {
    if ((wide_ids ? key.U32() : key.U8()) == unit) found = block;
    return found.has_value();
  });
  // Units and command settings share this search, so the caller supplies the code that tells which
  // of them was missing.
  if (!found) throw missing_code;
  return *found;
}

// The last mode with that key.
ResourceReader FindMode(const Directory& modes, const ModeKey& wanted) {
  std::optional<ResourceReader> found;
  modes.ForEach([&](ResourceReader& key, const ResourceReader& block) {
    if (ReadModeKey(key) == wanted) found = block;
    // Returning false keeps the walk going, so a later duplicate replaces an earlier match, where
    // FindUnit stops at the first one.
    return false;
  });
  if (!found) throw kErrModeMissing;
  return *found;
}

// Takes its reader by value, so the caller's position does not move. Only the first five of the
// header's bytes are looked at.
ResourceVersion ReadHeader(ByteReader in) {
  const ResourceVersion version{in.I16(), in.I16()};
  if (version.major < 0 || version.minor < 0) throw kErrResourceVersion;
  if (in.U8() != 0) throw kErrResourcePacked;
  return version;
}

void Multiply(std::span<int16_t> nozzle_counts, int factor) {
  for (int16_t& count : nozzle_counts) {
    // The product is tested as an int before it is narrowed. A count of 400 with a factor of 100
    // gives 40000, which is above 32767 and throws.
    if (!std::in_range<int16_t>(count * factor)) throw kErrMalformedResource;
    count = static_cast<int16_t>(count * factor);
  }
}

}  // namespace

// Writes directly into the loader's records through references. Its own members hold only what
// later steps of the same parse need: the position of the job's paper source among the unit's, and
// the arrays that a split rescales.
class ResourceLoader::Parser {
 public:
  Parser(ResourceLoader& loader, uint32_t paper_source)
      : m_loader(loader),
        m_normal(loader.m_normal),
        m_schedule(loader.m_schedule),
        m_paper_source(paper_source) {}

  // The order of the steps is the order of the directories: the first FindUnit moves `in` past the
  // units, ReadModes past the modes, and only then can the second FindUnit start on the command
  // settings. ReadUnit must also come first because it yields the mode keys and sets the source
  // count that ReadCommands relies on.
  void Parse(Bytes resource, uint32_t unit) {
    ResourceReader in = ReadSharedParts(resource);
    const ModeKeys keys = ReadUnit(FindUnit(in, unit, kErrUnitMissing));
    ReadModes(in, keys);
    ReadCommands(FindUnit(in, unit, kErrCommandsMissing));
  }

  // What a job of any unit reads: the parts that the units share, and the three directories whole.
  void ReadOutline(Bytes resource) {
    ResourceReader in = ReadSharedParts(resource);
    const bool wide_ids = in.version().From(2);
    // Each temporary is built only for its effect on `in`: its constructor takes the keys and
    // sizes and cuts off the sum of the blocks, without decoding any of them.
    Directory(in, wide_ids ? 4 : 1);  // units
    Directory(in, wide_ids ? 8 : 4);  // modes
    Directory(in, wide_ids ? 4 : 1);  // command settings
  }

 private:
  bool Has(Function function) const { return m_normal.functions.Has(function); }
  int heads() const { return m_schedule.heads.count(); }

  // Reads an entry for each of the unit's paper sources, and keeps the job's.
  template <class Read>
  auto PerSource(Read&& read) {
    decltype(read()) taken{};
    // Every source's entry has to be read, as the entries lie one after another and the next field
    // follows the last. With three sources and index 1, I32PerSource consumes twelve bytes and
    // returns the middle value.
    for (int source = 0; source < m_source_count; ++source) {
      const auto entry = read();
      if (source == m_source_index) taken = entry;
    }
    return taken;
  }
  int32_t I32PerSource(ByteReader& in) {
    return PerSource([&] { return in.I32(); });
  }

  // Leaves the reader at the unit directory.
  ResourceReader ReadSharedParts(Bytes resource) {
    // ReadHeader works on a reader of its own, so `in` still stands at the first byte and has to
    // skip the whole header.
    ResourceReader in(resource, m_loader.m_tables, ReadHeader(ByteReader(resource)));
    in.Skip(kHeaderSize);
    RSC_GetModelResource(in);
    ReadInkTable(in);
    in.Skip(4);
    return in;
  }

  // The counts come ahead of the tables they size, and the module and option words decide which of
  // the later tables are present, so they are held in locals until those tables are reached.
  void RSC_GetModelResource(ResourceReader& in) {
    m_normal.margin_denominator = m_schedule.length_denominator = in.I16();
    m_schedule.auto_bottom_length = in.I32();
    const int heads = in.Count();
    const int lines = in.Count();
    const std::array margins = {in.U16(), in.U16()};
    // Where the word is not stored, 0 switches off the optional nozzle line data.
    const uint16_t modules = in.version().From(3) ? in.U16() : 0;
    const uint16_t options = in.U16();
    in.Skip(3, sizeof(uint32_t));
    m_nozzles = in.Values<int16_t>(kErrNozzlesMemory, heads);
    // Overlaps lie between neighbouring heads, so four heads have three. The maximum keeps a count
    // of zero heads from asking for -1 entries.
    m_overlaps = in.Values<int16_t>(kErrOverlapsMemory, std::max(heads - 1, 0));
    // heads() counts from the schedule's record, so this must be set before ReadNozzleLines and
    // the later tables sized by heads.
    m_normal.heads = m_schedule.heads = {m_nozzles, m_overlaps, margins};
    m_schedule.slant_steps = in.Values<int16_t>(kErrLineValuesMemory, lines);
    ReadNozzleLines(in, lines, modules);
    m_normal.mask_tables = ReadMaskTables(in, options);
    if ((options & kOptionHasComplement) != 0) {
      LNC_LoadModelResource(kComplementPassMask, m_normal.complement, in);
    }
  }

  // Each module is prepared with the line count and its presence flags before it loads. The loads
  // share `in`, so their order is the order of the data.
  void ReadNozzleLines(ResourceReader& in, int lines, uint16_t modules) {
    ColorPositionCorrection& correction = *m_loader.m_color_position;
    correction.YDS_PrepareBeforeLoadingResource(lines, (modules & kModuleHasNozzleResolution) != 0,
                                                (modules & kModuleHasHeadColumns) != 0);
    correction.YDS_LoadResolutionBetweenNozzles(in);
    correction.YDS_LoadHeadColumnOfNozzleLine(in);

    const bool has_kinds = (modules & kModuleHasLineKinds) != 0;
    NozzleLineKinds& kinds = *m_loader.m_line_kinds;
    kinds.NLM_PrepareBeforeLoadingResource(heads(), lines, has_kinds);
    kinds.NLM_LoadHeadKindOfNozzleLine(in);

    DischargeTiming& timing = *m_loader.m_discharge_timing;
    timing.RLS_PrepareBeforeLoadingModelResource(lines, has_kinds);
    // Takes the kinds that the line kinds module has just loaded, so that load must come first.
    // The timing module reads nothing from the resource at this point.
    timing.RLS_CopyHeadKindOfNozzleLine(kinds.NLM_GetHeadKindOfNozzleLinePointer());
  }

  // The two columns are stored whole, one behind the other, not as pairs: a count of 6 means six
  // codes, then six colors.
  void ReadInkTable(ResourceReader& in) {
    const int count = in.Count();
    m_normal.ink_codes = in.Values<uint8_t>(kErrInkTableMemory, count);
    m_normal.ink_colors = in.Values<uint8_t>(kErrInkTableMemory, count);
  }

  // The order of the statements is the layout of the unit block. Later steps also lean on earlier
  // ones: the values per source need SelectSource, Has() needs the functions from
  // ReadSourceValues, and ReadSetIndices needs the color count, the mask sets and the area table.
  // Returns the mode keys of the job's source, one slot per logic.
  ModeKeys ReadUnit(ResourceReader in) {
    ReadGeometry(in);
    const int mask_sets = in.Count();
    const int index_nozzle_phases = in.Count();
    m_normal.color_count = in.Count();
    // Masking drops the higher bits, which would otherwise be counted as further sources and make
    // each PerSource read too much.
    SelectSource(in.U16() & kAllSources);
    const unsigned logics = in.U16();
    m_normal.mask_rows = in.Count();
    m_normal.mask_sets = ReadMaskSets(in, mask_sets);
    m_normal.index_nozzle_phases = in.Values<uint8_t>(kErrPhasesMemory, index_nozzle_phases);
    if ((logics >> kAutoBottomLogic & 1) != 0) m_schedule.auto_bottom_fixed_length = in.I32();
    // Both logics share one pair of values, stored once if either bit is set.
    if ((logics & kMonoColorLogics) != 0) m_normal.logic_values = {in.I32(), in.I32()};
    ReadSourceValues(in);
    ReadColors(in);
    ReadFunctionRecords(in);
    SetLineColors(in.version());
    ReadModules(in);
    m_schedule.footer_positioning = Has(Function::kFooterPositioning);
    if (m_schedule.footer_positioning) m_schedule.footer_identifier_limit = in.U8();
    ReadSetIndices(in);
    m_schedule.first_switching_raster = I32PerSource(in);
    m_schedule.switching_method = I32PerSource(in);
    m_schedule.second_switching_adjustment = I32PerSource(in);
    m_normal.use_head = {static_cast<uint32_t>(heads()),
                         in.Values<uint8_t>(kErrHeadUseMemory, heads()).data()};
    // A source stores a key only for the logics whose bit is set; the others keep the -1, -1 mark.
    // A logics word of 0x6 gives two keys per source, for logics 1 and 2.
    return PerSource([&] {
      ModeKeys keys;
      for (int logic = 0; logic < kWeaveLogics; ++logic) {
        if ((logics >> logic & 1) != 0) keys[logic] = ReadModeKey(in);
      }
      return keys;
    });
  }

  // Several fields go to two records at once; the chained assignments consume the field once and
  // keep the records in agreement. The phase count set here later sizes the horizontal table.
  void ReadGeometry(ResourceReader& in) {
    RasterBufferRecord& buffer = m_loader.m_raster_buffer;
    m_normal.horizontal_resolution = buffer.data_resolution = in.I16();
    m_normal.vertical_resolution = m_schedule.vertical_resolution = in.U16();
    m_normal.bits_per_dot = buffer.bits_per_dot = in.I16();
    m_loader.m_commands.bit_field = static_cast<uint8_t>(buffer.bits_per_dot);
    m_normal.cycle = m_schedule.passes_per_cycle = in.I16();
    m_normal.phase_count = buffer.phase_count = in.I16();
    m_schedule.unit_flags = in.U32();
  }

  void SelectSource(unsigned sources) {
    // The range test has to come first, because shifting a 32-bit value by 32 or more is
    // undefined.
    if (m_paper_source > IRACD_SOURCE_CARDBOARD || (sources >> m_paper_source & 1) == 0) {
      throw kErrSourceMissing;
    }
    // Entries exist only for the listed sources, in rising order, so the job's index is the number
    // of listed sources below it. With sources 0b10110 and paper source 4 there are three entries,
    // and the bits below 4 are 0b00110, which gives index 2.
    m_source_count = std::popcount(sources);
    m_source_index = std::popcount(sources & ((1u << m_paper_source) - 1));
  }

  void ReadSourceValues(ResourceReader& in) {
    m_schedule.head_top_base = I32PerSource(in);
    m_schedule.head_top_method = PerSource([&] { return in.I8(); });
    m_normal.top_not_printed = I32PerSource(in);
    m_normal.bottom_not_printed = I32PerSource(in);
    m_schedule.minimum_length = I32PerSource(in);
    m_schedule.prebuffering_raster = I32PerSource(in);
    // Has() answers from this value, so no function may be tested before this line. The optional
    // records that follow are read by the flags of the job's source.
    m_normal.functions = Flags<Function>(I32PerSource(in));
    m_schedule.slant_correction = Has(Function::kSlantCorrection);
    m_schedule.has_byte_record = Has(Function::kByteRecord);
  }

  void ReadColors(ResourceReader& in) {
    const int colors = m_normal.color_count;
    // A split stores a single row here and brings its colors per head in ReadSplit. Otherwise
    // there is one row per head, and at least one, so that the schedule can take a full first row
    // even with zero heads.
    const int rows = Has(Function::kSplit) ? 1 : std::max(heads(), 1);
    m_normal.head_colors = in.Values<uint8_t>(kErrColorsMemory, rows, colors);
    m_schedule.colors = m_normal.head_colors.first(colors);
    m_schedule.color_offsets = in.Values<int16_t>(kErrColorOffsetsMemory, colors);
  }

  // Each flag stands for a record that is present in this order, with no marker between them. The
  // order of the tests is therefore part of the format.
  void ReadFunctionRecords(ResourceReader& in) {
    if (Has(Function::kByteRecord)) {
      m_normal.byte_record = in.Values<uint8_t>(kErrByteRecordMemory, kByteRecordSize);
    }
    if (Has(Function::kHorizontalTable)) {
      const int numerator = in.I16();
      const int entries = in.Count();
      // One value per entry comes first, then a table of entries times phases: 5 entries and 4
      // phases mean 5 values followed by 20.
      m_normal.horizontal_table = {
          numerator, in.Values<int16_t>(kErrHorizontalTableMemory, entries),
          in.Values<int16_t>(kErrHorizontalTableMemory, entries, m_normal.phase_count)};
    }
    if (Has(Function::kMonoColorSwitching)) {
      // The reads inside the braces run left to right, as the format needs, and the nested count
      // is read before the bytes it sizes.
      m_normal.mono_color = {in.I32(), in.I32(), in.I32(), in.I16(),
                             in.Values<uint8_t>(kErrMonoColorMemory, in.Count())};
    }
    if (Has(Function::kSplit)) ReadSplit(in);
    if (Has(Function::kVerticalCorrection)) {
      m_normal.vertical_correction = {in.U16(),
                                      in.Values<int16_t>(kErrVerticalCorrectionMemory, in.Count())};
    }
    if (Has(Function::kAreaColors)) {
      const int slots = in.I16();
      const int count = in.Count();
      // The same area table serves both records. Its three columns have equal length, and
      // ReadSetIndices later takes its row size from the inks.
      m_normal.head_connection =
          m_schedule.areas = {slots, in.Values<uint8_t>(kErrAreaTableMemory, count),
                              in.Values<uint8_t>(kErrAreaTableMemory, count),
                              in.Values<int16_t>(kErrAreaTableMemory, count)};
    }
  }

  void ReadSplit(ResourceReader& in) {
    SplitRecord& split = m_normal.split;
    split.kind = in.U8();
    split.count = in.Count();
    // One byte for each head, color and part: 2 heads, 4 colors and a split of 3 take 24 bytes.
    split.colors = in.Values<uint8_t>(kErrSplitMemory, heads(), m_normal.color_count, split.count);
    // Rescales the model's arrays in place, so 320 nozzles with a split of 2 become 640. It must
    // happen once per parse, since a second call would scale them again.
    Multiply(m_nozzles, split.count);
    Multiply(m_overlaps, split.count);
  }

  // Must follow ReadFunctionRecords, which reads the split's colors. The three modules receive the
  // same colors. A split in a resource without From(3) sets no line colors, and such a resource
  // has no module word either.
  void SetLineColors(const ResourceVersion& version) {
    if (!Has(Function::kSplit)) {
      m_loader.m_color_position->YDS_SetQrslColorCodeInOrderOfNozzleLine(m_normal.head_colors);
      m_loader.m_line_kinds->NLM_SetQrslColorCodeInOrderOfNozzleLine(m_normal.head_colors);
      m_loader.m_discharge_timing->RLS_SetQrslColorCodeInOrderOfNozzleLine(m_normal.head_colors);
    } else if (version.From(3)) {
      const int groups = m_normal.color_count;
      const SplitRecord& split = m_normal.split;
      m_loader.m_color_position->YDS_SetQrslColorCodeInOrderOfNozzleLineForSplit(
          groups, split.count, split.colors);
      m_loader.m_line_kinds->NLM_SetQrslColorCodeInOrderOfNozzleLineForSplit(groups, split.count,
                                                                             split.colors);
      m_loader.m_discharge_timing->RLS_SetQrslColorCodeInOrderOfNozzleLineForSplit(
          groups, split.count, split.colors);
    }
  }

  // The modules load from the same `in` in turn, so these calls must keep their order. Each is
  // told whether its function is on, and the halftone also the color count, before it loads.
  void ReadModules(ResourceReader& in) {
    LayeredHalftone& halftone = *m_loader.m_layered_halftone;
    halftone.LHT_SetOnOff(Has(Function::kLayeredHalftone));
    halftone.LHT_SetVirtualNozzleArrayNum(m_normal.color_count);
    halftone.LHT_LoadFromResource(in);
    m_normal.two_colors_per_ink = halftone.LHT_GetStackedHTEachNozzleLineFlag();
    m_normal.layered_halftone = halftone.LHT_IsNozzleAreaInkAssign();
    m_normal.layer_count = halftone.LHT_GetStackNum();

    m_loader.m_slant_shift->SSS_SetOnOff(Has(Function::kSlantShift));
    m_loader.m_slant_shift->SSS_LoadFromResource(in);

    DischargeTiming& timing = *m_loader.m_discharge_timing;
    timing.RLS_SetArrayOfNozzleAreaOfDischargeTimingExistence(Has(Function::kDischargeAreas));
    timing.RLS_LoadNozzleAreaOfEachDischargeTiming(in);

    // Both complements may be present; the pass mask's then comes first.
    if (Has(Function::kPassMaskComplement)) {
      LNC_LoadUnitResource(kComplementPassMask, m_normal.complement, in);
    }
    if (Has(Function::kComplementSelection)) {
      LNC_LoadUnitResource(kComplementSelection, m_normal.complement, in);
    }
  }

  // Without masks per page there is one index per mask set, and the row count from the unit is
  // replaced. Otherwise each row holds one index per color, or one per area ink where area colors
  // are on: 5 rows of 4 colors make 20 indices.
  void ReadSetIndices(ResourceReader& in) {
    size_t per_row = 1;
    if (!Has(Function::kMasksPerPage)) {
      m_normal.mask_rows = static_cast<int>(m_normal.mask_sets.size());
    } else if (!Has(Function::kAreaColors)) {
      per_row = m_normal.color_count;
    } else if (m_schedule.areas.empty()) {
      // Area colors give the row its width, so an empty area table leaves no way to size the
      // indices.
      throw kErrAreaTableMissing;
    } else {
      per_row = m_schedule.areas.inks.size();
    }
    m_normal.set_indices = in.Values<uint16_t>(kErrSetIndicesMemory, m_normal.mask_rows, per_row);
  }

  // Logics with the same key share a mode.
  void ReadModes(ResourceReader& in, const ModeKeys& keys) {
    // Building the directory also moves `in` past the modes to the command settings, so it is
    // needed even if no logic has a key.
    const Directory directory(in, in.version().From(2) ? 8 : 4);
    // Room for the largest case, in which each logic has a mode of its own; the unused tail is cut
    // off at the end.
    const std::span<WeaveMode> modes = in.New<WeaveMode>(kWeaveLogics, kErrModesMemory);
    int count = 0;
    for (int logic = 0; logic < kWeaveLogics; ++logic) {
      if (keys[logic] == kNoMode) continue;
      // With keys A, B, A, logic 0 decodes mode 0, logic 1 decodes mode 1, and logic 2 finds logic
      // 0 as first user and reuses mode 0. The first user comes earlier, so its entry is already
      // set.
      const int first_user = IndexOf(keys, keys[logic]);
      if (first_user < logic) {
        m_schedule.mode_of_logic[logic] = m_schedule.mode_of_logic[first_user];
      } else {
        modes[count] = RSC_GetMWUnitResource_MWUnit(FindMode(directory, keys[logic]));
        m_schedule.mode_of_logic[logic] = count++;
      }
    }
    m_schedule.modes = modes.first(count);
  }

  void ReadCommands(ResourceReader in) {
    CommandPart& commands = m_loader.m_commands;
    // Uses the source count and index that SelectSource stored while the unit was read.
    m_normal.buffer_depth = I32PerSource(in);
    commands.dot_size = in.U8();
    commands.method = in.version().From(2) ? in.U32() : in.U8();
    commands.run_length = in.I8();
    const int settings_size = in.Count();
    // The size is checked here, before the settings are read; exactly 256 bytes still pass. The
    // bytes themselves follow only after the resolutions and flags.
    if (settings_size > kMaxSettingsSize) throw kErrMalformedResource;
    commands.base_resolution = in.I16();
    commands.horizontal_resolution = in.I16();
    commands.vertical_resolution = in.I16();
    m_loader.m_raster_buffer.head_resolution = in.I16();
    commands.flags = in.U16();
    m_normal.compression = (commands.flags & CommandPart::kCodeLineByLine) != 0;
    commands.settings = in.Values<uint8_t>(kErrRecordMemory, settings_size);
    // The translation is present only with its flag, as two columns of equal length.
    if ((commands.flags & CommandPart::kTranslateColors) != 0) {
      const int count = in.Count();
      commands.source_colors = in.Values<uint8_t>(kErrTranslationMemory, count);
      commands.target_colors = in.Values<uint8_t>(kErrTranslationMemory, count);
    }
  }

  ResourceLoader& m_loader;
  NormalModeData& m_normal;
  ScheduleData& m_schedule;
  uint32_t m_paper_source;
  // Until SelectSource sets the count, PerSource reads nothing and returns a zero value.
  int m_source_count = 0;
  int m_source_index = 0;
  // A split multiplies these after they were read.
  std::span<int16_t> m_nozzles;
  std::span<int16_t> m_overlaps;
};

ResourceLoader::ResourceLoader(Heap& heap)
    : m_tables(heap),
      m_layered_halftone(LayeredHalftone::LHT_Allocate(heap)),
      m_slant_shift(SlantShift::SSS_Allocate(heap)),
      m_color_position(ColorPositionCorrection::YDS_Allocate(heap)),
      m_line_kinds(NozzleLineKinds::NLM_Allocate(heap)),
      m_discharge_timing(DischargeTiming::RLS_Allocate(heap)) {}

// An exception from the fetch or the parse leaves before the return, so a caller does not receive
// a partly filled loader.
Owned<ResourceLoader> ResourceLoader::RSC_Constructor(Platform& platform, uint32_t unit,
                                                      uint32_t paper_source) {
  auto loader = MakeModule<ResourceLoader>(kErrLoaderMemory, platform, platform);
  const FetchedResource resource(platform, IRACD_RESOURCE_WEAVE, kErrResourceMissing);
  TruncatedAs(kErrMalformedResource,
              [&] { Parser(*loader, paper_source).Parse(resource.bytes(), unit); });
  return loader;
}

void ResourceLoader::RSC_CheckImage(Platform& platform, Bytes image) {
  const auto loader = MakeModule<ResourceLoader>(kErrLoaderMemory, platform, platform);
  // The paper source 0 has no effect, since ReadOutline does not select a source.
  TruncatedAs(kErrMalformedResource, [&] { Parser(*loader, 0).ReadOutline(image); });
}

}  // namespace kvcg::weave
