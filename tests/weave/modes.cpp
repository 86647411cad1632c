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

}  // namespace kvcg::test
