// Editing a model before it is written keeps the resource's counts and offsets right, so that the
// edit gets past the loader.
#include "fuzz/support/weave_models.h"

#include <algorithm>

#include "tests/weave/modes.h"
#include "weave/resource/records.h"

namespace kvcg::fuzz {
namespace {

using namespace tools;
using weave::Function;

// The body alone, passing over every raster twice: room for two inks in a column.
WeaveModel TwoRounds(Function function) {
  // The assignment to functions replaces what the unit had, so the given function is the only one
  // on. The caller adds the part that goes with it.
  WeaveModel model;
  model.nozzles = {15};
  model.modes[0].origin = 56;
  model.units[0].sources = {{.head_top_base = -56, .buffer_depth = 60}};
  model.units[0].functions = static_cast<uint32_t>(function);
  model.units[0].colors = {0x00, 0x01};
  return model;
}

// The tests' models come first and the others after them, and a model's number is its place in
// this order. A reference from emplace_back holds only until the next emplace_back, which may move
// the elements, so each model is finished before the next is added.
std::vector<WeaveModel> Models() {
  std::vector<WeaveModel> models;
  for (const test::NamedModel& named : test::AllModels()) models.push_back(named.model);

  WeaveUnit& stacked = models.emplace_back(TwoRounds(Function::kAreaColors)).units[0];
  stacked.areas = {2, {0x00, 0x00, 0x01}, {0x00, 0x02, 0x01}, {8, 0, 0}};

  WeaveModel& layered = models.emplace_back(TwoRounds(Function::kLayeredHalftone));
  layered.modes[0].layers[0].ranges = {{0, 14}};
  layered.units[0].colors = {0x00, 0x02, 0x01};
  layered.units[0].layered_halftone = {
      2, {0, 7, 0, 7, 0, 7}, {0, 1, 0, 1, 0, 1}, {0x00, 0x00, 0x02, 0x01, 0x01, 0x02}};

  WeaveModel& split = models.emplace_back(test::JointInOverlapModel());
  split.nozzles = {4, 2};
  split.overlaps = {1};
  split.units[0].functions = static_cast<uint32_t>(Function::kSplit);
  split.units[0].colors = {0x00, 0x02, 0x01};
  split.units[0].split = {1, 2, {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43}};

  WeaveUnit& switching = models.emplace_back().units[0];
  switching.functions = static_cast<uint32_t>(Function::kMonoColorSwitching);
  // Bits 0 and 2 are set, and the mode keys below fill just places 0 and 2.
  switching.logic_mask = 0x5;
  switching.mono_color = {{2, 0, 0}, 2, {0x00}};
  switching.sources = {{.mode_keys = {{{1, 0}, {}, {1, 0}}}}};
  return models;
}

const std::vector<WeaveModel>& AllModels() {
  // Built at the first call and then shared by all inputs, so a model has to be copied before it
  // is edited.
  static const std::vector<WeaveModel> models = Models();
  return models;
}

// A list that can also change its length.
void VaryList(Edits& edits, const std::string& name, Numbers& list, Edits::Known known = {}) {
  // New entries repeat the last one, or are 1 if the list was empty, where back() must not be
  // called. With a count of 4, {3, 7} becomes {3, 7, 7, 7}; with a count of 1 it becomes {3}.
  const int64_t last = list.empty() ? 1 : list.back();
  list.resize(edits.Between(name + ".count", list.size(), 0, 12), last);
  edits.VaryEach(name, list, known);
}

void VaryMasks(WeaveModel& model, Edits& edits) {
  model.gradation_bases = {0x30C0F003, 0x0C300CC3, 0xF0CC3F0C, 0x3CC33CF0, 0xFCF3CF3F, 0xF3FCCFFC};
  model.one_bit_rotation_base = model.two_bit_rotation_base = {0xF0CC3F0C, 0x3CC33CF0};
  model.threshold_matrices = {{3, {10, 200, 90, 250, 40, 130, 170, 70, 220}}};
  model.mask_tables = {{2, {0x1B, 0x8D, 0x72, 0xA6, 0xE4, 0x72, 0x8D, 0x59}, {}, {}}};
  VaryList(edits, "mask.variant_offsets", model.variant_offsets);
  VaryList(edits, "mask.reading_positions", model.reading_positions);
  VaryList(edits, "mask.one_bit_offsets", model.one_bit_offsets);
  VaryList(edits, "mask.two_bit_offsets", model.two_bit_offsets);
  VaryList(edits, "mask.boundaries", model.mask_tables[0].boundaries);

  const WeaveMaskSet sets[] = {
      {.kind = 0x10, .levels = {0x3C}},
      {.kind = 0x20, .levels = {0xC3}},
      {.kind = 0x2, .pass_count = 2, .levels = {2, 0}},
      {.kind = 0xC001, .pass_count = 2, .level_range = {0, 1, 3}},
      {.kind = 0x2008, .pass_count = 2},
      {.kind = 0x4, .pass_count = 0},
      {.kind = 0x8040, .pass_count = 2, .levels = {80, 160}, .threshold = {6, 0, 2}},
      {.kind = 0x200, .pass_count = 2, .table = {3, 0}},
  };
  WeaveMaskSet mask = sets[edits.Choice("mask_set", std::size(sets))];
  KVCG_VARY(mask.kind);
  // An edited count can be negative or huge. The clamp keeps the resize below within 0 to 300, as
  // a negative number would turn into an enormous size. With 5 passes, {80, 160} becomes {80, 160,
  // 1, 1, 1}; a set without levels stays without.
  KVCG_VARY(mask.pass_count);
  // The writer stores one level for each pass.
  if (!mask.levels.empty()) mask.levels.resize(std::clamp(mask.pass_count, 0, 300), 1);
  // Only the first two levels take edits, however many passes there are. The minimum is needed
  // because first() must not ask for more than the span holds.
  edits.VaryEach("mask.level",
                 std::span(mask.levels).first(std::min<size_t>(mask.levels.size(), 2)));
  edits.VaryEach("mask.threshold", mask.threshold);
  edits.VaryEach("mask.level_range", mask.level_range);
  edits.VaryEach("mask.table", mask.table);
  // All sets of the unit become the same, so the edits count whichever set is used.
  std::ranges::fill(model.units[0].mask_sets, mask);
}

void VaryLayer(WeaveLayer& layer, const std::string& name, Edits& edits) {
  edits.Vary(name + ".kind", layer.kind,
             {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 12, 13, 20, 22, 24, 25, 216});
  edits.Vary(name + ".start", layer.start);
  edits.Vary(name + ".end", layer.end);
  VaryList(edits, name + ".feed", layer.feeds);
  // Ranges and masks run parallel to the feeds, so both follow the new feed count, padded with
  // their first entry. The layer must come in with at least one range. No feeds means no ranges,
  // which is why the edit of the first range tests for that.
  layer.ranges.resize(layer.feeds.size(), layer.ranges[0]);
  if (!layer.masks.empty()) layer.masks.resize(layer.feeds.size(), layer.masks[0]);
  if (!layer.ranges.empty()) edits.VaryEach(name + ".range", layer.ranges[0]);
  edits.VaryEach(name + ".mask", layer.masks);
  VaryList(edits, name + ".identifier", layer.identifiers);
  VaryList(edits, name + ".second_identifier", layer.second_identifiers);
  edits.Vary(name + ".start_method", layer.start_bound.method, {1, 2});
  edits.Vary(name + ".start_bound", layer.start_bound.value);
  edits.Vary(name + ".end_method", layer.end_bound.method, {1, 2});
  edits.Vary(name + ".end_bound", layer.end_bound.value);
}

// Added rows hold their defaults, and just the first row is edited. A count of 0 leaves no row to
// edit, hence the early return.
void VaryAlignment(std::vector<WeaveAlignmentRow>& rows, const std::string& name, Edits& edits) {
  rows.resize(edits.Between(name + ".count", rows.size(), 0, 8));
  if (rows.empty()) return;
  edits.Vary(name + ".length", rows[0].length);
  edits.Vary(name + ".adds_remainder", rows[0].adds_remainder);
  edits.Vary(name + ".shift", rows[0].shift);
  edits.Vary(name + ".phase", rows[0].phase);
  edits.Vary(name + ".selector", rows[0].selector);
}

// Each bit can be turned over by itself, so that the bits of two inputs add up.
template <class Word>
void VaryBits(Word& word, const std::string& name, int bits, Edits& edits) {
  // A flag flips its bit, so it can also turn off one that the model has on. With 0x5, flipping
  // bits 0 and 3 gives 0xC.
  for (int bit = 0; bit < bits; ++bit) word ^= edits.Flag(name + std::to_string(bit)) << bit;
}

void VaryMode(WeaveModeBlock& mode, Edits& edits) {
  KVCG_VARY(mode.pitch);
  KVCG_VARY(mode.origin);
  VaryBits(mode.flags, "mode_flags.first", 20, edits);
  VaryBits(mode.second_flags, "mode_flags.second", 16, edits);
  KVCG_VARY(mode.feed_reduction);
  KVCG_VARY(mode.transfer_shift);
  VaryList(edits, "mode.null_passes", mode.null_passes);
  // The kinds run parallel to the null passes and must follow their new count. Added ones are of
  // kind 2.
  mode.null_pass_kinds.resize(mode.null_passes.size(), 2);
  edits.VaryEach("mode.null_pass_kind", mode.null_pass_kinds);
  VaryList(edits, "mode.extra_nozzles", mode.extra_nozzles);
  VaryAlignment(mode.bottom_alignment, "alignment.bottom", edits);
  VaryAlignment(mode.transfer_alignment, "alignment.transfer", edits);
  VaryAlignment(mode.switching_alignment, "alignment.switching", edits);
  // Added layers are copies of the last one, taken before any layer is edited, and then get edits
  // of their own. back() requires that the model has at least one layer.
  mode.layers.resize(edits.Between("mode.layers", mode.layers.size(), 0, 14), mode.layers.back());
  for (size_t i = 0; i < mode.layers.size(); ++i) {
    // The first layers, which every model has, form a group each.
    VaryLayer(mode.layers[i], (i < 4 ? "layer" : "layer.") + std::to_string(i), edits);
  }
}

void VarySource(WeaveSource& source, Edits& edits) {
  KVCG_VARY(source.head_top_base);
  KVCG_VARY(source.head_top_method, 1, 2);
  KVCG_VARY(source.top_not_printed);
  KVCG_VARY(source.bottom_not_printed);
  KVCG_VARY(source.minimum_length);
  KVCG_VARY(source.prebuffering_raster);
  KVCG_VARY(source.first_switching_raster);
  KVCG_VARY(source.switching_method, 0, 1, 2, 3);
  KVCG_VARY(source.second_switching_adjustment);
  KVCG_VARY(source.buffer_depth);
}

// These are stored only with their function.
void VaryOptionalParts(WeaveModel& model, Edits& edits) {
  WeaveUnit& unit = model.units[0];
  // Every model gets contents for these parts before the function bits are flipped, so that a
  // single flip brings in a function together with something to store.
  unit.vertical_correction = {900, {0, 1, -1}};
  unit.horizontal_table = {720, {1, 2}, {1, 5}};
  unit.slant_shift = {180, {-2, 2}};
  unit.discharge_areas = {{1}, {}};
  unit.pass_masks = {1, {1}};
  unit.selection = {{0, 100}, {1, 2}};
  VaryBits(unit.functions, "functions.", 22, edits);
  edits.Vary("part.vertical_numerator", unit.vertical_correction.numerator);
  VaryList(edits, "part.vertical_corrections", unit.vertical_correction.corrections);
  edits.Vary("part.horizontal_numerator", unit.horizontal_table.numerator);
  edits.VaryEach("part.horizontal_passes", unit.horizontal_table.passes);
  edits.VaryEach("part.horizontal_offsets", unit.horizontal_table.offsets);
  edits.Vary("part.slant_resolution", unit.slant_shift.resolution);
  edits.VaryEach("part.area_rows", unit.areas.rows);
  edits.VaryEach("part.stack_starts", unit.layered_halftone.starts);
  edits.VaryEach("part.stack_halftones", unit.layered_halftone.halftone_indices);
  edits.Vary("part.split_kind", unit.split.kind);
  if (edits.Flag("part.stacked_per_line")) unit.layered_halftone.stacked_per_line = true;
  if (edits.Flag("part.pass_masks")) {
    model.pass_masks = {.records = {{}, {{{2, 2, {1, 2, 3, 4}}, {}}}}, .masks = {0xFF}};
  }
  if (edits.Flag("part.slant")) {
    // One entry for each pairing of a nozzle count and a colour: 2 nozzle counts and 3 colours
    // make 6 entries of 1. The parentheses in Numbers(lines, 1) matter, as braces would make a
    // list of those two numbers.
    const size_t lines = model.nozzles.size() * unit.colors.size();
    model.slant_steps = model.head_columns = model.line_kinds = Numbers(lines, 1);
    model.nozzle_resolution = 90;
    edits.VaryEach("part.slant_steps", model.slant_steps);
  }
}

void VaryUnit(WeaveUnit& unit, Edits& edits) {
  KVCG_VARY(unit.horizontal_resolution, 720, 1440, 2880, 5760);
  KVCG_VARY(unit.vertical_resolution, 720, 1440);
  KVCG_VARY(unit.bits_per_dot, 1);
  KVCG_VARY(unit.passes_per_cycle);
  KVCG_VARY(unit.phase_count, 2, 4, 8, 16);
  KVCG_VARY(unit.unit_flags);
  KVCG_VARY(unit.logic_mask, 0x3, 0x5, 0x9, 0xF);
  KVCG_VARY(unit.auto_bottom_fixed_length);
  KVCG_VARY(unit.footer_identifier_limit);
  KVCG_VARY(unit.commands.run_length, 0, 2, -3);
  KVCG_VARY(unit.commands.flags, 0x1, 0x2, 0x4);
  KVCG_VARY(unit.commands.base_resolution);
  KVCG_VARY(unit.commands.horizontal_resolution);
  KVCG_VARY(unit.commands.vertical_resolution);
  edits.VaryEach("unit.logic_value", unit.logic_values);
  VaryList(edits, "unit.color_offsets", unit.color_offsets);

  // Every paper source and logic has the one mode.
  WeaveSource source = unit.sources[0];
  // Edits to a job's paper source or to the logic thus still lead to a mode that the model has.
  source.mode_keys.fill(source.mode_keys[0]);
  VarySource(source, edits);
  // The source is a copy, so the list can be emptied before it is refilled. The loop counts in the
  // copy's own number and adds a source for each of 0 to 4, all with the same edits.
  unit.sources.clear();
  for (source.source = 0; source.source < 5; ++source.source) unit.sources.push_back(source);
}

}  // namespace

int WeaveModelCount() { return static_cast<int>(AllModels().size()); }

// The number must be from 0 to WeaveModelCount() - 1. Working on a copy leaves the shared list as
// it was. Only the first unit and the first mode are edited; the mask sets and optional parts go
// to that unit too.
WeaveModel EditedWeaveModel(int number, Edits& edits) {
  WeaveModel model = AllModels()[number];
  model.minor_version = edits.Between("model.minor_version", model.minor_version, 0, 9);
  KVCG_VARY(model.length_denominator);
  KVCG_VARY(model.auto_bottom_length);
  edits.VaryEach("model.nozzles", model.nozzles);
  edits.VaryEach("model.overlaps", model.overlaps);
  edits.VaryEach("model.margins", model.margins);
  VaryMasks(model, edits);
  VaryOptionalParts(model, edits);
  VaryUnit(model.units[0], edits);
  VaryMode(model.modes[0], edits);
  return model;
}

}  // namespace kvcg::fuzz
