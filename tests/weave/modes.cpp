#include "tests/weave/modes.h"

#include <algorithm>

#include "tools/resource/sample_weave.h"

namespace kvcg::test {
namespace {

using tools::WeaveLayer;
using tools::WeaveModel;

WeaveLayer Layer(int kind, int start, int end, int feed, std::array<int, 2> range) {
  return {.kind = kind, .start = start, .end = end, .feeds = {feed}, .ranges = {range}};
}

WeaveLayer Masked(int kind, int start, int end, int feed, std::array<int, 2> range, int mask = 0) {
  WeaveLayer layer = Layer(kind, start, end, feed, range);
  layer.masks = {mask};
  return layer;
}

WeaveModel Model(int nozzles, int origin, std::vector<WeaveLayer> layers, uint32_t flags = 0) {
  WeaveModel model;
  model.nozzles = {nozzles};
  model.modes = {{.origin = origin, .flags = flags, .layers = std::move(layers)}};
  for (tools::WeaveSource& source : model.units[0].sources) {
    source.head_top_base = -origin;
    source.buffer_depth = 4 * nozzles;
  }
  return model;
}

std::vector<WeaveLayer>& LayersOf(WeaveModel& model) { return model.modes[0].layers; }

WeaveLayer& LayerOf(WeaveModel& model, int kind) {
  return *std::ranges::find(LayersOf(model), kind, &WeaveLayer::kind);
}

// The body's first and last four passes overlap their neighbours by one nozzle only.
WeaveModel PriorityModel() {
  WeaveModel model = OverlapModel();
  LayersOf(model).push_back(Masked(13, 4, 25, 7, {0, 1}));
  LayersOf(model).push_back(Masked(14, 4, 25, 7, {8, 9}));
  return model;
}

WeaveModel PositionedModel() {
  WeaveModel model = OverlapModel();
  model.units[0].functions = 0x20;
  return model;
}

// The bottom passes are told their phases by the body, and not by the first hand-over that fits.
WeaveModel PresetIdentifiersModel() {
  WeaveModel model = ZonedModel();
  model.modes[0].flags = 0x8000;
  return model;
}

WeaveModel CyclicModel() {
  return Model(
      7, 9, {Layer(0, 0, 6, 3, {0, 7}), Layer(1, 9, -20, 7, {0, 7}), Layer(2, -19, -10, 3, {0, 7})},
      0x100);
}

// The end sections store their feeds less one, which the body's feed less six makes up for.
WeaveModel Adjusted(WeaveModel model) {
  model.modes[0].flags |= 0x40;
  model.modes[0].feed_reduction = 6;
  for (WeaveLayer& layer : LayersOf(model)) layer.feeds[0] -= layer.kind == 2 || layer.kind == 10;
  return model;
}

WeaveModel AdjustedTransferModel() {
  WeaveModel model = Adjusted(TransferModel());
  model.modes[0].flags |= 0x1;
  model.modes[0].transfer_shift = 4;
  model.modes[0].bottom_alignment = {{.length = 1000, .shift = 3}};
  return model;
}

// The transfer section goes on like the body, for as long as the page's length asks.
WeaveModel OpenTransferModel() {
  WeaveModel model = TransferModel();
  model.modes[0].flags = 0;
  LayerOf(model, 10) = Layer(10, -34, -23, 7, {0, 7});
  return model;
}

// The bottom is placed from the last transfer pass.
WeaveModel PositionedTransferModel() {
  WeaveModel model = TransferModel();
  model.modes[0].flags = 0x22;
  LayerOf(model, 10).end = -24;
  LayerOf(model, 2) = Layer(2, -31, -28, 1, {0, 7});
  return model;
}

WeaveModel MaskedSwitchingModel(int kind) {
  WeaveModel model = SwitchingModel(70);
  LayersOf(model).push_back(Masked(kind, -70, -23, 7, {0, 1}));
  LayersOf(model).back().second_identifiers = {2};
  return model;
}

}  // namespace

WeaveModel PlainModel() { return {}; }

WeaveModel ZonedModel() {
  return Model(7, 0,
               {Layer(0, 0, 3, 1, {0, 7}), Layer(1, 4, -23, 7, {0, 7}),
                Layer(2, -22, -19, 1, {0, 7}), Layer(5, 4, 0, 7, {0, 7})});
}

WeaveModel OverlapModel() {
  WeaveModel model = Model(
      9, 0,
      {Layer(0, 0, 3, 1, {0, 9}), Layer(1, 4, -31, 7, {2, 9}), Layer(2, -30, -27, 1, {0, 9}),
       Masked(3, 4, -31, 7, {0, 2}), Masked(4, 4, -31, 7, {7, 9}), Layer(5, 4, 0, 7, {0, 7})});
  model.units[0].mask_sets = {{}};
  model.units[0].set_indices = {0};
  return model;
}

WeaveModel TransitionModel(int passes) {
  WeaveModel model = OverlapModel();
  const int body_start = 4 + 7 * passes;
  for (const int kind : {1, 3, 4, 5}) LayerOf(model, kind).start = body_start;
  LayersOf(model).insert(LayersOf(model).begin() + 1, {Layer(9, 4, body_start - 7, 7, {2, 9}),
                                                       Masked(11, 4, body_start - 7, 7, {0, 2})});
  return model;
}

WeaveModel OnTwoHeads(WeaveModel model) {
  model.nozzles = {8, 3};
  model.overlaps = {2};
  const bool has_transition = std::ranges::count(LayersOf(model), 9, &WeaveLayer::kind) > 0;
  for (const int kind : {215, 216, 217, 218}) {
    if (kind != 218 || has_transition) LayersOf(model).push_back(Masked(kind, 0, 0, 7, {6, 8}));
  }
  return model;
}

WeaveModel TwoPhaseModel() {
  WeaveModel model = Model(14, 4,
                           {Layer(0, 0, 7, 1, {0, 14}), Layer(1, 8, -51, 7, {0, 14}),
                            Layer(2, -50, -43, 1, {0, 14}), Layer(5, 8, 0, 7, {0, 14})});
  for (WeaveLayer& layer : LayersOf(model)) layer.identifiers = {1, 1, 1, 1, 2, 2, 2, 2};
  model.units[0].phase_count = 2;
  model.units[0].passes_per_cycle = 8;
  return model;
}

WeaveModel TwoHeadModel() {
  WeaveModel model = ZonedModel();
  model.nozzles = {5, 4};
  model.overlaps = {2};
  for (const int kind : {215, 216, 217}) LayersOf(model).push_back(Masked(kind, 0, 0, 7, {3, 5}));
  model.units[0].mask_sets = {{}};
  model.units[0].set_indices = {0};
  return model;
}

WeaveModel JointInOverlapModel() { return OnTwoHeads(OverlapModel()); }

WeaveModel TransferModel() {
  WeaveModel model = ZonedModel();
  LayerOf(model, 1).end = -35;
  LayersOf(model).push_back(Layer(10, -34, -25, 3, {0, 7}));
  model.modes[0].flags = 0x20;
  model.modes[0].transfer_alignment = {{}};
  return model;
}

WeaveModel MaskedTransferModel() {
  WeaveModel model = OverlapModel();
  for (const int kind : {1, 3, 4}) LayerOf(model, kind).end = -43;
  LayersOf(model).insert(LayersOf(model).begin() + 3,
                         {Layer(10, -42, -33, 3, {0, 9}), Masked(12, -42, -33, 3, {7, 9})});
  model.modes[0].flags = 0x30;
  model.modes[0].transfer_alignment = {{}};
  return model;
}

WeaveModel PropagationModel() {
  WeaveModel model = Model(
      14, 56,
      {Layer(0, 0, 49, 7, {0, 14}), Layer(1, 56, -71, 7, {0, 14}), Layer(2, -70, -7, 7, {0, 14}),
       Masked(20, 0, 49, 7, {0, 7}, 0), Masked(21, 0, 49, 7, {7, 14}, 0),
       Masked(3, 56, -71, 7, {0, 7}, 1), Masked(4, 56, -71, 7, {7, 14}, 1),
       Masked(25, -70, -7, 7, {0, 7}, 2), Masked(26, -70, -7, 7, {7, 14}, 2),
       Masked(22, -70, -7, 7, {0, 7}, 3), Masked(23, -70, -7, 7, {7, 14}, 3)},
      0x200);
  model.units[0].mask_sets.resize(4);
  model.units[0].set_indices = {0, 1, 2, 3};
  return model;
}

WeaveModel SwitchingModel(int distance) {
  WeaveModel model =
      Model(7, 24,
            {Layer(1, 0, -distance - 1, 7, {0, 7}), Layer(6, -distance, -23, 7, {0, 7}),
             Layer(2, -18, -15, 1, {0, 7}), Layer(5, -distance, 0, 7, {0, 7})});
  for (WeaveLayer& layer : LayersOf(model)) layer.second_identifiers = {layer.kind == 1 ? 1 : 2};
  model.modes[0].switching_alignment = model.modes[0].bottom_alignment = {{.shift = -4}};
  return model;
}

std::vector<NamedModel> AllModels() {
  return {{"Plain", PlainModel(), 1},
          {"Sample", tools::SampleWeaveModel(), 8},
          {"Zoned", ZonedModel(), 54},
          {"Overlap", OverlapModel(), 62},
          {"TwoPhase", TwoPhaseModel(), 110},
          {"TwoHead", TwoHeadModel(), 54},
          {"Transfer", TransferModel(), 66},
          {"MaskedTransfer", MaskedTransferModel(), 74},
          {"Propagation", PropagationModel(), 84},
          {"Transition", TransitionModel(), 90},
          {"Priority", PriorityModel(), 90},
          {"Positioned", PositionedModel(), 62, false},
          {"PresetIdentifiers", PresetIdentifiersModel(), 54},
          {"Cyclic", CyclicModel(), 54, false},
          {"Adjusted", Adjusted(ZonedModel()), 54},
          {"AdjustedTransfer", AdjustedTransferModel(), 66},
          {"OpenTransfer", OpenTransferModel(), 66},
          {"PositionedTransfer", PositionedTransferModel(), 66},
          {"Switching", SwitchingModel(70), 90},
          {"ShortSwitching", SwitchingModel(32), 90},
          {"MaskedSwitching", MaskedSwitchingModel(7), 90},
          {"SecondMaskedSwitching", MaskedSwitchingModel(8), 90}};
}

int NozzlesOf(const WeaveFamily& family) { return family.rounds * family.feed + family.overlap; }

// The body's passes are `feed` rasters apart and print `rounds x feed` nozzles, so that the
// `rounds` passes of every `pitch`-th pass meet each raster once; their identifiers tell them
// apart. Its first `overlap` nozzles share their rasters, through the first mask, with the last of
// the pass a cycle of `rounds x pitch` passes before. The top passes stand a raster apart from the
// page's top, and leave to the body what it reaches; the bottom passes, also a raster apart, start
// where the body's next pass would, up to a feed less one before the head's span from the page's
// end, so that together they reach its last raster.
NamedModel FamilyModel(const WeaveFamily& family) {
  const int pitch = family.pitch;
  const int feed = family.feed;
  const int rounds = family.rounds;
  const int overlap = family.overlap;
  const int nozzles = NozzlesOf(family);
  const int printing = rounds * feed;
  const int cycle = rounds * pitch;  // passes before one that stands as the first one does
  const int bottom = nozzles * pitch - feed + 1;
  tools::Numbers identifiers;
  for (int pass = 0; pass < cycle; ++pass) identifiers.push_back(pass / pitch + 1);

  std::vector<WeaveLayer> layers;
  const auto add = [&](WeaveLayer layer) {
    layer.identifiers = identifiers;
    layers.push_back(std::move(layer));
  };
  // Where the first pass stands. The zoned layers count from 1 past it, since an end of 0 would be
  // the page's last raster.
  const int first_pass = family.zoned ? -(rounds - 1) * pitch : -nozzles * pitch;
  const int origin = family.zoned ? 1 - first_pass : -first_pass;
  const int body_start = family.zoned ? cycle + 1 : 0;
  const int body_end = family.zoned ? -bottom - 1 : 0;
  if (family.zoned) add(Layer(0, 1, cycle, 1, {0, nozzles}));
  add(Layer(1, body_start, body_end, feed, {overlap, printing + overlap}));
  if (family.zoned) {
    add(Layer(2, -bottom, -bottom + cycle - 1, 1, {0, nozzles}));
    add(Layer(5, body_start, 0, feed, {0, printing}));
  }
  if (overlap > 0) {
    add(Masked(3, body_start, body_end, feed, {0, overlap}));
    add(Masked(4, body_start, body_end, feed, {printing, printing + overlap}));
  }

  const int first = family.first_head;
  for (const int kind : {215, 216, 217}) {
    if (family.shared > 0 && (family.zoned || kind == 216)) {
      add(Masked(kind, 0, 0, feed, {first - family.shared, first}));
    }
  }

  WeaveModel model = Model(nozzles, origin, std::move(layers));
  model.modes[0].pitch = pitch;
  model.modes[0].bottom_alignment = {{.length = feed}};
  tools::WeaveUnit& unit = model.units[0];
  unit.passes_per_cycle = cycle;
  unit.phase_count = rounds;
  unit.horizontal_resolution = unit.commands.head_resolution * family.repeat;
  for (tools::WeaveSource& source : unit.sources) {
    source.head_top_base = first_pass;
    source.buffer_depth = 2 * (nozzles + 1) * pitch;
  }
  if (overlap > 0 || family.shared > 0) {
    unit.mask_sets = {{}};
    unit.set_indices = {0};
  }
  if (family.shared > 0) {
    model.nozzles = {first, nozzles - first + family.shared};
    model.overlaps = {family.shared};
  }

  std::string name = "Family" + std::to_string(pitch) + "x" + std::to_string(feed);
  for (const auto& [label, value] : {std::pair("Rounds", rounds),
                                     {"Overlap", overlap},
                                     {"Zoned", family.zoned ? 1 : 0},
                                     {"Shared", family.shared},
                                     {"FirstHead", family.first_head},
                                     {"Repeat", family.repeat}}) {
    name += "_" + std::string(label) + std::to_string(value);
  }
  // Shorter pages may let the top and the bottom passes meet.
  const int shortest = family.zoned ? cycle + bottom + printing * pitch : 1;
  return {name, std::move(model), shortest};
}

}  // namespace kvcg::test
