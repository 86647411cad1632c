#include "weave/schedule/head_table.h"

#include "platform/arithmetic.h"
#include "weave/schedule/layer_builders.h"

namespace kvcg::weave {
namespace {

constexpr int kErrHeadsMemory = 3004;
constexpr int kErrJointsMemory = 3005;

// Nozzle numbers are 16 bits wide.
constexpr int kMaxJointNozzles = UINT16_MAX;

// Runs, section by section, the builders that each layer's role calls for. `i` is the pass's index
// within its section.
class PassBuilder : private LayerBuilders {
 public:
  PassBuilder(HeadTable& table, const PassSources& sources)
      : LayerBuilders(table, sources), m_passes(m_schedule.passes) {}

  bool Build(int64_t pass) {
    Clear();
    if (pass < 0 || pass >= m_passes.total()) return false;
    if (m_schedule.mode.Has(ModeFlag::kCyclicBody)) return BuildCyclic(pass);
    BuildSection(pass);
    TrimWindow();
    return true;
  }

 private:
  void Clear() {
    std::ranges::fill(m_table.states, kNozzleIdle);
    std::ranges::fill(m_table.marks, NozzleMark{});
    for (Head& head : m_table.heads) head.used_nozzles = 0;
    m_table.used = {m_table.span(), 0};
    m_table.cyclic_shift = 0;
    m_table.pass_numbers = {};
  }

  // Layers of heads that the model lacks are passed over.
  void ForEachLayer(void (PassBuilder::*build)(const Layer&, int64_t), int64_t i) {
    for (const Layer& layer : m_schedule.layers) {
      if (layer.head() < std::ssize(m_table.heads)) (this->*build)(layer, i);
    }
  }

  void BuildSection(int64_t pass) {
    if (m_schedule.mode.Has(ModeFlag::kPropagation)) {
      BuildPropagation(pass);
    } else if (pass < m_passes.top) {
      BuildTop(pass);
    } else if (pass < m_passes.body_start()) {
      BuildTopTransition(pass - m_passes.top);
    } else if (pass < m_passes.body_end()) {
      BuildBody(pass - m_passes.body_start());
    } else if (pass < m_passes.transfer_start()) {
      BuildBodySwitching(pass - m_passes.body_end());
    } else if (pass < m_passes.bottom_start()) {
      ForEachLayer(&PassBuilder::TransferLayer, pass - m_passes.transfer_start());
      FinishFirstMasks();
    } else {
      BuildBottom(pass - m_passes.bottom_start());
    }
  }

  void BuildTop(int64_t i) {
    ForEachLayer(&PassBuilder::TopLayer, i);
    ShareUsedCount();
    FinishSecondMasks();
  }

  void TopLayer(const Layer& layer, int64_t i) {
    switch (layer.subkind()) {
      case kTop:
        return AppendLeading(layer, i);
      case kBody:
      case kTopTransition:
        return MakeLayerUpdate(layer);
      case kFirstOverlap:
        MakeLayerPOL(layer, kNozzleSecondMask);
        return CountUsed(layer, i);
      case kTopAppend:
        if (MakeLayerPOL(layer, kNozzleSecondMask)) {
          *m_table.pass_numbers.second -= m_passes.top_transition;
        }
        return CountUsed(layer, i);
      case kFirstPriority:
        return MakeLayerPOLPriority(layer, kNozzleSecondMask);
      case kTopHeadOverlap:
        return MakeLayerHeadsOLAppend(layer, i);
      case kHeaderFirstOverlap:
        return MakeLayerHeaderFooterPOL(layer, kNozzleFirstMask, i, layer.IdentifiersOf(i));
      case kHeaderSecondOverlap:
        return MakeLayerHeaderFooterPOL(layer, kNozzleSecondMask, i, layer.IdentifiersOf(i));
    }
  }

  void BuildTopTransition(int64_t i) {
    ForEachLayer(&PassBuilder::TopTransitionLayer, i);
    ShareUsedCount();
    FinishSecondMasks();
    m_table.pass_numbers.first = i - m_passes.top_transition;
  }

  void TopTransitionLayer(const Layer& layer, int64_t i) {
    switch (layer.subkind()) {
      case kBody:
        return MakeLayerUpdate(layer);
      case kFirstOverlap:
        MakeLayerPOL(layer, kNozzleSecondMask);
        return CountUsed(layer, i);
      case kTopTransition:
        return AppendLeading(layer, i);
      case kTopAppend:
        return MakeLayerAppend(layer, kNozzleFirstMask, i);
      case kFirstPriority:
        return MakeLayerPOLPriority(layer, kNozzleSecondMask);
      case kTransitionHeadOverlap:
        return MakeLayerHeadsOLAppend(layer, i);
    }
  }

  void BuildBody(int64_t i) {
    ForEachLayer(&PassBuilder::BodyLayer, i);
    ShareUsedCount();
    m_table.mask_parity = ParityOf(i);
    m_table.pass_numbers = {i, m_schedule.overlap_period + i};
  }

  void BodyLayer(const Layer& layer, int64_t i) {
    switch (layer.subkind()) {
      case kBody:
        return MakeLayerAppend(layer, kNozzlePrints, i);
      case kBottom:
        return MakeLayerFooterUpdate(layer);
      case kFirstOverlap:
        return MakeLayerAppend(layer, kNozzleFirstMask, i);
      case kSecondOverlap:
        MakeLayerAppend(layer, kNozzleSecondMask, i);
        return CountUsed(layer, i);
      case kFirstPriority:
        return MakeLayerPOLAppend(layer, kNozzleFirstMask, i);
      case kSecondPriority:
        return MakeLayerPOLAppend(layer, kNozzleSecondMask, i);
      case kBodyHeadOverlap:
        return MakeLayerHeadsOLAppend(layer, i);
      default:
        return CoverBySwitching(layer);
    }
  }

  void BuildBodySwitching(int64_t i) {
    ForEachLayer(&PassBuilder::PlaceSwitchingLayer, i);
    ForEachLayer(&PassBuilder::CoverSwitchingLayer, i);
    ForEachLayer(&PassBuilder::MaskSwitchingLayer, i);
  }

  void PlaceSwitchingLayer(const Layer& layer, int64_t i) {
    if (layer.subkind() == kBodyHeadOverlap) MakeLayerHeadsOLAppend(layer, i);
    if (layer.subkind() != kBodySwitching) return;
    MakeLayerAppend(layer, kNozzlePrints, i);
    ShareIdentifiers();
  }

  void CoverSwitchingLayer(const Layer& layer, int64_t) {
    if (IsOneOf(layer.subkind(), kBody, kSecondOverlap)) MakeLayerNormalUpdate(layer);
    if (layer.subkind() == kBottom) MakeLayerFooterUpdate(layer);
    CoverBySwitching(layer);
  }

  void MaskSwitchingLayer(const Layer& layer, int64_t i) {
    switch (layer.subkind()) {
      case kSwitchingFirstOverlap:
        return MakeLayerMWSWPOLUpdate(layer, kNozzleSwitchingFirstMask, i);
      case kSwitchingSecondOverlap:
        return MakeLayerMWSWPOLUpdate(layer, kNozzleSwitchingSecondMask, i);
    }
  }

  // Where a switching pass has the one mask, this pass gets the other.
  void CoverBySwitching(const Layer& layer) {
    switch (layer.subkind()) {
      case kBodySwitching:
        return MakeLayerMWSWUpdate(layer);
      case kSwitchingFirstOverlap:
        return MakeLayerMWSWPOL(layer, kNozzleSwitchingSecondMask);
      case kSwitchingSecondOverlap:
        return MakeLayerMWSWPOL(layer, kNozzleSwitchingFirstMask);
    }
  }

  void TransferLayer(const Layer& layer, int64_t i) {
    switch (layer.subkind()) {
      case kTransfer:
        MakeLayerTransfer(layer, i);
        MakeLayerFTransPOL(layer);
        return ShareIdentifiers();
      case kTransferHeadOverlap:
        return MakeLayerHeadsOLFooter(layer, i);
      default:
        return FinishBodyOverlap(layer);
    }
  }

  void FinishBodyOverlap(const Layer& layer) {
    if (layer.subkind() == kSecondOverlap) MakeLayerPOL(layer, kNozzleFirstMask);
    if (layer.subkind() == kSecondPriority) MakeLayerPOLPriority(layer, kNozzleFirstMask);
  }

  void BuildBottom(int64_t i) {
    if (const auto& positioning = m_schedule.footer_positioning) {
      ForEachLayer(&PassBuilder::PositionedBottomLayer, i);
      ShareUsedCount();
      if (EntryOrZero(positioning->cut_short, i)) CutShort(i);
    } else {
      ForEachLayer(&PassBuilder::BottomLayer, i);
      ForEachLayer(&PassBuilder::CoverBottomLayer, i);
    }
    FinishFirstMasks();
  }

  void BottomLayer(const Layer& layer, int64_t i) {
    if (layer.subkind() == kTransfer) MakeLayerFTransPOL(layer);
    FinishBodyOverlap(layer);
    FooterLayer(layer, i);
  }

  void PositionedBottomLayer(const Layer& layer, int64_t i) {
    if (layer.subkind() != kSecondOverlap) return FooterLayer(layer, i);
    MakeLayerPositionedPOL(layer, i);
    CountUsed(layer, i);
  }

  void FooterLayer(const Layer& layer, int64_t i) {
    const Identifiers identifiers = m_schedule.FooterAt(i).identifiers;
    switch (layer.subkind()) {
      case kBottom:
        MakeLayerFooter(layer, i);
        return ShareIdentifiers();
      case kBottomHeadOverlap:
        return MakeLayerHeadsOLFooter(layer, i);
      case kFooterFirstOverlap:
        return MakeLayerHeaderFooterPOL(layer, kNozzleFirstMask, i, identifiers);
      case kFooterSecondOverlap:
        return MakeLayerHeaderFooterPOL(layer, kNozzleSecondMask, i, identifiers);
    }
  }

  void CoverBottomLayer(const Layer& layer, int64_t) {
    if (layer.subkind() == kBody) MakeLayerNormalUpdate(layer);
    CoverBySwitching(layer);
  }

  void BuildPropagation(int64_t pass) {
    m_sources.halftone.LHT_ResetLayerArrayOfVirtualNozzleArray();
    ForEachLayer(&PassBuilder::PlacePropagationLayer, pass);
    const Layer& body = m_schedule.body();
    m_table.heads[0].identifiers.first =
        body.IdentifierAt(body.extension.reference_identifier_phase + pass);
    ShareIdentifiers();
    ForEachLayer(&PassBuilder::PropagationLayer, pass);
    m_table.mask_parity = ParityOf(pass);
    m_table.pass_numbers = {pass - m_passes.top, m_schedule.overlap_period + pass - m_passes.top};
  }

  void PlacePropagationLayer(const Layer& layer, int64_t pass) {
    const int64_t bottom_start = m_passes.top + m_passes.body;
    const Subkind section = pass < m_passes.top ? kTop : pass < bottom_start ? kBody : kBottom;
    if (layer.subkind() != section) return;
    const int64_t first = section == kTop ? 0 : section == kBody ? m_passes.top : bottom_start;
    m_table.head_top = layer.Position(pass - first);
  }

  void PropagationLayer(const Layer& layer, int64_t pass) {
    if (IsOneOf(layer.subkind(), kFirstOverlap, kHeaderFirstOverlap, kFooterFirstOverlap,
                kPropagationFirstOverlap)) {
      MakeLayerPropagationUpdate(layer, kNozzleFirstMask, pass);
    } else if (IsOneOf(layer.subkind(), kSecondOverlap, kHeaderSecondOverlap, kFooterSecondOverlap,
                       kPropagationSecondOverlap)) {
      MakeLayerPropagationUpdate(layer, kNozzleSecondMask, pass);
    }
  }

  // Every pass prints what the body would print there. Outside the body the head stands elsewhere,
  // and other nozzles do it.
  bool BuildCyclic(int64_t pass) {
    const int64_t in_body = pass - m_passes.body_start();
    if (in_body >= 0 && in_body < m_passes.body) {
      BuildSection(pass);
      return true;
    }
    const int64_t cycle = m_sources.passes_per_cycle;
    if (cycle < 1) throw kErrUnusableMode;
    const int64_t model = m_passes.body_start() + in_body % cycle + (in_body < 0 ? cycle : 0);
    if (model >= m_passes.total()) return false;
    BuildSection(model);
    for (std::optional<int64_t>* number :
         {&m_table.pass_numbers.first, &m_table.pass_numbers.second}) {
      if (*number) **number += pass - model;
    }
    m_table.head_top = m_schedule.body().Position(in_body);
    const std::optional<int64_t> position = PositionOutsideBody(pass);
    if (!position || !m_schedule.Congruent(m_table.head_top, *position)) return false;
    m_table.cyclic_shift =
        static_cast<int16_t>((m_table.head_top - *position) / m_schedule.pitch());
    m_table.head_top = *position;
    return true;
  }

  std::optional<int64_t> PositionOutsideBody(int64_t pass) const {
    const auto position_in = [&](int kind, int64_t first) -> std::optional<int64_t> {
      const Layer* layer = m_schedule.Last(kind);
      if (layer == nullptr) return std::nullopt;
      return layer->Position(pass - first);
    };
    if (pass < m_passes.top) return position_in(kTop, 0);
    if (pass < m_passes.body_start()) return position_in(kTopTransition, m_passes.top);
    const int64_t bottom_start = m_passes.body_end() + m_passes.transfer;
    if (pass < bottom_start) return position_in(kTransfer, m_passes.body_end());
    return position_in(kBottom, bottom_start);
  }

  // A pass ahead of the body leaves out what later passes will print.
  void AppendLeading(const Layer& layer, int64_t i) {
    MakeLayerAppend(layer, kNozzlePrints, i);
    MakeLayerUpdate(layer);
    ShareIdentifiers();
  }

  void CountUsed(const Layer& layer, int64_t i) {
    int& count = HeadOf(layer).used_nozzles;
    if (count == 0) count = layer.RangeOf(i).width();
  }

  void ShareIdentifiers() {
    for (Head& head : m_table.heads) head.identifiers = m_table.heads[0].identifiers;
  }

  void ShareUsedCount() {
    for (Head& head : m_table.heads) {
      if (head.used_nozzles == 0) head.used_nozzles = m_table.heads[0].used_nozzles;
    }
  }

  // Passes `period` apart share their overlaps, and so take opposite parities, also before the
  // body's first pass.
  int ParityOf(int64_t number) const {
    const int64_t period = m_schedule.overlap_period;
    return CyclePosition(FloorMod(number, period) + FloorDiv(number, period), 2);
  }

  // The pass shares rasters with the body pass of that number, and takes the opposite parity.
  void FinishSecondMasks() {
    const std::optional<int64_t> number = m_table.pass_numbers.second;
    if (number) m_table.mask_parity = 1 - ParityOf(*number);
  }

  void FinishFirstMasks() {
    std::optional<int64_t>& number = m_table.pass_numbers.first;
    if (!number) return;
    m_table.mask_parity = 1 - ParityOf(*number);
    *number += m_schedule.overlap_period;
  }

  // Each end of the window moves inwards over idle nozzles, or outwards over marked ones.
  void TrimWindow() {
    NozzleRange& used = m_table.used;
    if (!used.prints()) return;
    const auto marked = [&](int nozzle) {
      return EntryOrZero(std::span(m_table.states), nozzle) != kNozzleIdle;
    };
    if (marked(used.first)) {
      while (marked(used.first - 1)) --used.first;
    }
    while (used.prints() && !marked(used.first)) ++used.first;
    if (marked(used.end - 1)) {
      while (marked(used.end)) ++used.end;
    }
    while (used.prints() && !marked(used.end - 1)) --used.end;
  }

  const PassCounts& m_passes;
};

}  // namespace

HeadTable::HeadTable(Heap& heap, const HeadGeometry& geometry)
    : tables(heap),
      heads(tables.New<Head>(std::max(geometry.count(), 1), kErrHeadsMemory)),
      states(heap),
      marks(heap),
      halftone_flags(heap) {
  int joint_nozzles = 0;
  for (int i = 0; i < geometry.count(); ++i) {
    heads[i].nozzles = geometry.nozzles[i];
    if (i == 0) continue;
    const int overlap = geometry.overlaps[i - 1];
    heads[i].offset = heads[i - 1].offset + heads[i - 1].nozzles - overlap;
    joint_nozzles += std::max(overlap, 0);
    if (joint_nozzles > kMaxJointNozzles || !std::in_range<int16_t>(heads[i].offset)) {
      throw kErrJointsMemory;
    }
    heads[i].joint_masks = tables.New<uint16_t>(std::max(overlap, 0), kErrJointsMemory);
  }
}

void HeadTable::Allocate(int nozzle_span, bool with_halftone_flags) {
  Heap& heap = tables.heap();
  marks = MakeTable<NozzleMark>(heap, nozzle_span, kErrScheduleMemory);
  states = MakeTable<uint8_t>(heap, nozzle_span, kErrScheduleMemory);
  halftone_flags =
      MakeTable<uint8_t>(heap, with_halftone_flags ? nozzle_span : 0, kErrScheduleMemory);
  used = {};
}

void HeadTable::Release() { Allocate(0, false); }

bool MakeHeadTable(HeadTable& table, const PassSources& sources, int64_t pass) {
  return PassBuilder(table, sources).Build(pass);
}

}  // namespace kvcg::weave
