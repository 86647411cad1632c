/*
 * Turns the passes of layers into the nozzle states and marks of one head table. A builder either
 * places a layer's own pass, which can set the head top, the identifiers and the window of used
 * nozzles, or walks the passes near the head top and changes the nozzles they share with it. The
 * second kind reads what the first has set, so placing comes first. Mark and SetStates change a
 * nozzle only if its state is in the set they are given, so the order of calls decides the
 * outcome: a nozzle already masked, for instance, is no longer plain.
 */
#include "weave/schedule/layer_builders.h"

#include "platform/arithmetic.h"

namespace kvcg::weave {
namespace {

constexpr unsigned kAnyState = ~0u;
constexpr unsigned kPlain = 1u << kNozzlePrints;
constexpr unsigned kCovered = 1u << kNozzleCovered;
// Bits 1, 2 and 3, so 14: the printing states that a pass of another section may still turn into
// kNozzleCovered or idle.
constexpr unsigned kUncovered = kPlain | 1u << kNozzleFirstMask | 1u << kNozzleSecondMask;
constexpr unsigned kNotIdle = ~(1u << kNozzleIdle);

}  // namespace

// Moves a range from the pass's nozzles to the table's: with the pass at 100, the head top at 40
// and a pitch of 4, nozzles 0 to 10 become 15 to 25. Callers use the result only for passes that
// Meets accepts.
LayerBuilders::Stretch LayerBuilders::UnderHead(const Pass& pass, NozzleRange range) const {
  const int64_t shift = (pass.position - m_table.head_top) / m_schedule.pitch();
  return {range.first + shift, range.end + shift};
}

// A stretch wholly outside the table becomes empty, at 0 or at the span, so loops over the result
// stay within the table.
NozzleRange LayerBuilders::Clipped(Stretch stretch) const {
  return {static_cast<int>(std::clamp<int64_t>(stretch.first, 0, m_table.span())),
          static_cast<int>(std::clamp<int64_t>(stretch.end, 0, m_table.span()))};
}

// A pass further from the head top than this has no raster in common with it.
int64_t LayerBuilders::Reach() const { return (m_table.span() - 1) * m_schedule.pitch(); }

// The raster under the last nozzle in use, or the layer's end if that comes first. It depends on
// the window, so GrowWindow must have run for the pass.
int64_t LayerBuilders::WindowEnd(const Layer& layer) const {
  return std::min(layer.end, m_table.head_top + (m_table.used.end - 1) * m_schedule.pitch());
}

// Starts above the head top because a pass up there can still reach down to it with its lower
// nozzles.
PassWalk LayerBuilders::PassesInWindow(const Layer& layer) const {
  return layer.PassesBetween(m_table.head_top - Reach(), WindowEnd(layer));
}

PassWalk LayerBuilders::PassesInReach(const Layer& layer) const {
  return layer.PassesBetween(m_table.head_top - Reach(),
                             std::min(layer.end, m_table.head_top + Reach()));
}

// Compares with the current pass, so the head's identifiers and the head top must be set before.
bool LayerBuilders::Meets(const Layer& layer, const Pass& pass, int identifier) const {
  return identifier == m_table.heads[layer.head()].identifiers.first &&
         m_schedule.Congruent(pass.position, m_table.head_top);
}

bool LayerBuilders::SharesWith(const Layer& layer, const Pass& pass,
                               const Identifiers& identifiers) const {
  return pass.position != m_table.head_top && Meets(layer, pass, identifiers.first) &&
         identifiers.second != m_table.heads[layer.head()].identifiers.second;
}

const Layer* LayerBuilders::PartnerOf(Subkind overlap) const {
  return overlap == kFirstOverlap ? m_schedule.First(overlap) : m_schedule.LastOfSubkind(overlap);
}

// Positions count from the start of the unclipped stretch: one from -3 to 5 gives nozzle 0
// position 3. True only if some nozzle was in one of the states `from`; several callers take a
// pass number from a pass only then.
bool LayerBuilders::Mark(Stretch stretch, States from, const Marking& marking) {
  const NozzleRange range = Clipped(stretch);
  bool marked = false;
  for (int nozzle = range.first; nozzle < range.end; ++nozzle) {
    if ((from >> m_table.states[nozzle] & 1) == 0) continue;
    NozzleMark& mark = m_table.marks[nozzle];
    m_table.states[nozzle] = marking.state;
    // The old mask is read before the mark is replaced, so it survives when the marking has none.
    mark = {static_cast<int32_t>(nozzle - stretch.first),
            static_cast<uint16_t>(marking.layer.head()), marking.mask.value_or(mark.mask)};
    marked = true;
  }
  return marked;
}

// Leaves the marks alone, so a nozzle that becomes covered or idle keeps its position and mask.
void LayerBuilders::SetStates(Stretch stretch, States from, NozzleState state) {
  const NozzleRange range = Clipped(stretch);
  for (int nozzle = range.first; nozzle < range.end; ++nozzle) {
    if ((from >> m_table.states[nozzle] & 1) != 0) m_table.states[nozzle] = state;
  }
}

// Takes nozzles in whatever state and clears position and mask, so nothing of a replaced overlap
// stays behind.
void LayerBuilders::MarkPlain(Stretch stretch, const Layer& layer) {
  const NozzleRange range = Clipped(stretch);
  for (int nozzle = range.first; nozzle < range.end; ++nozzle) {
    m_table.states[nozzle] = kNozzlePrints;
    m_table.marks[nozzle] = {.head = static_cast<uint16_t>(layer.head())};
  }
}

void LayerBuilders::Erase(Stretch stretch, NozzleState state) {
  const NozzleRange range = Clipped(stretch);
  for (int nozzle = range.first; nozzle < range.end; ++nozzle) {
    if (m_table.states[nozzle] != state) continue;
    m_table.states[nozzle] = kNozzleIdle;
    m_table.marks[nozzle] = {};
  }
}

void LayerBuilders::GrowWindow(Stretch stretch) {
  const NozzleRange range = Clipped(stretch);
  m_table.used = {std::min(m_table.used.first, range.first), std::max(m_table.used.end, range.end)};
}

// Any state but kNozzleFirstMask counts as the second mask.
void LayerBuilders::SetPassNumber(NozzleState state, int64_t number) {
  OverlapPassNumbers& numbers = m_table.pass_numbers;
  (state == kNozzleFirstMask ? numbers.first : numbers.second) = number;
}

void LayerBuilders::MakeLayerAppend(const Layer& layer, NozzleState state, int64_t i) {
  const Pass pass = layer.PassAt(i);
  if (state == kNozzlePrints) {
    m_table.head_top = pass.position;
    HeadOf(layer).identifiers = pass.identifiers;
  }
  // A pass that prints nothing has still set the head top and the identifiers by now, which the
  // other builders compare with.
  if (!pass.range.prints()) return;
  const Stretch stretch{pass.range.first, pass.range.end};
  GrowWindow(stretch);
  Mark(stretch, kAnyState, {state, layer, pass.mask});
}

void LayerBuilders::MakeLayerTransfer(const Layer& layer, int64_t i) {
  const TransferEntry entry = m_schedule.TransferAt(i);
  m_table.head_top = layer.Position(i);
  HeadOf(layer).identifiers = entry.identifiers;
  GrowWindow({entry.first, entry.masked.end});
  SetStates({entry.first, entry.masked.first}, kAnyState, kNozzlePrints);
  Mark({entry.masked.first, entry.masked.end}, kAnyState, {kNozzleSecondMask, layer, entry.mask});
  // For the same pass this is overlap_period more than the number MakeLayerFTransPOL gives: with
  // 10 body passes and a period of 4, transfer pass 1 is 15 here and 11 there.
  m_table.pass_numbers.second = m_schedule.overlap_period + i + m_schedule.passes.body;
}

void LayerBuilders::MakeLayerFooter(const Layer& layer, int64_t i) {
  const FooterEntry entry = m_schedule.FooterAt(i);
  m_table.head_top = layer.Position(i);
  HeadOf(layer).identifiers = entry.identifiers;
  GrowWindow({entry.range.first, entry.range.end});
  SetStates({entry.range.first, entry.range.end}, kAnyState, kNozzlePrints);
}

void LayerBuilders::MakeLayerUpdate(const Layer& layer) {
  // Begins one raster below the head top, or the pass would drop its own nozzles.
  for (const Pass& pass : layer.PassesBetween(m_table.head_top + 1, WindowEnd(layer))) {
    if (Meets(layer, pass)) SetStates(UnderHead(pass), kPlain, kNozzleIdle);
  }
}

bool LayerBuilders::MakeLayerPOL(const Layer& layer, NozzleState state) {
  bool marked = false;
  for (const Pass& pass : PassesInWindow(layer)) {
    // The second mask comes only from passes below the head top; the first has no such limit.
    if (state == kNozzleSecondMask && pass.position <= m_table.head_top) continue;
    // Asking for plain nozzles means that the first pass to reach a nozzle keeps it.
    if (Meets(layer, pass) && Mark(UnderHead(pass), kPlain, {state, layer, pass.mask})) {
      SetPassNumber(state, pass.index);
      marked = true;
    }
  }
  return marked;
}

// Identifiers, stretch and mask come from the transfer entry, not from the layer's tables, as in
// MakeLayerTransfer.
void LayerBuilders::MakeLayerFTransPOL(const Layer& layer) {
  for (const Pass& pass : PassesInWindow(layer)) {
    const TransferEntry entry = m_schedule.TransferAt(pass.index);
    if (Meets(layer, pass, entry.identifiers.first) &&
        Mark(UnderHead(pass, entry.masked), kPlain, {kNozzleFirstMask, layer, entry.mask})) {
      m_table.pass_numbers.first = m_schedule.passes.body + pass.index;
    }
  }
}

void LayerBuilders::MakeLayerPOLAppend(const Layer& layer, NozzleState state, int64_t i) {
  if (m_table.head_top < layer.start || m_table.head_top > layer.end) return;
  // The layer counts passes from its own start: if 7 body passes lie before it, body pass 9 is its
  // pass 2.
  const Pass pass = layer.PassAt(i - m_schedule.body().CountPasses(layer.start - 1));
  const Layer* partner = PartnerOf(state == kNozzleFirstMask ? kFirstOverlap : kSecondOverlap);
  const NozzleRange usual = partner != nullptr ? partner->RangeOf(i) : pass.range;
  const int end = std::max({pass.range.first, pass.range.end, usual.first});
  // With a usual overlap of 0 to 20 and a new one of 5 to 12, nozzles 0 to 5 and 12 to 20 print
  // alone and 5 to 12 are masked. Without a partner both plain stretches are empty.
  MarkPlain({usual.first, pass.range.first}, layer);
  Mark({pass.range.first, end}, kAnyState, {state, layer, pass.mask});
  MarkPlain({end, usual.end}, layer);
}

void LayerBuilders::MakeLayerPOLPriority(const Layer& layer, NozzleState state) {
  const int64_t top = m_table.head_top;
  if (layer.end < top - Reach() || layer.start > top + Reach()) return;
  const Layer& body = m_schedule.body();
  const int64_t first_pass = body.CountPasses(layer.start - 1);
  // The usual range is here that of the other pass, whose second overlap lies on this pass's
  // first, so the pairing is the reverse of the one in MakeLayerPOLAppend.
  const Layer* partner = PartnerOf(state == kNozzleFirstMask ? kSecondOverlap : kFirstOverlap);
  for (const Pass& pass : body.PassesBetween(std::max(layer.start, top - Reach()),
                                             std::min(layer.end, top + Reach()))) {
    if (state == kNozzleSecondMask && pass.position <= top) continue;
    if (!Meets(layer, pass, layer.IdentifiersOf(pass.index).first)) continue;
    const int phase = layer.PhaseOf(pass.index - first_pass);
    const Stretch stretch = UnderHead(pass, layer.RangeAt(phase));
    // A stretch that misses the window would mark nozzles that this pass does not use.
    if (stretch.first >= m_table.used.end || stretch.end <= m_table.used.first) continue;
    if (partner != nullptr) {
      // What the usual overlap had beyond this one, the body pass now prints alone.
      const Stretch usual = UnderHead(pass, partner->RangeOf(pass.index));
      // A usual overlap of 10 to 30 against a new one of 15 to 22 idles first-mask nozzles from 10
      // to 15 and second-mask nozzles from 22 to 30. Nozzles in other states stay.
      Erase({usual.first, stretch.first}, kNozzleFirstMask);
      Erase({stretch.end, usual.end}, kNozzleSecondMask);
    }
    Mark(stretch, kAnyState, {state, layer, layer.MaskAt(phase)});
    SetPassNumber(state, pass.index);
  }
}

void LayerBuilders::MakeLayerHeaderFooterPOL(const Layer& layer, NozzleState state, int64_t i,
                                             const Identifiers& identifiers) {
  const Pass pass = layer.PassAt(i);
  // Looks at pass `i` alone, with the caller's identifiers in place of the pass's own.
  if (pass.position > WindowEnd(layer) || !Meets(layer, pass, identifiers.first)) return;
  Mark(UnderHead(pass), kAnyState, {state, layer, pass.mask});
  SetPassNumber(state, i);
}

void LayerBuilders::MakeLayerPositionedPOL(const Layer& layer, int64_t i) {
  const int first = m_schedule.FooterAt(i).range.first;
  // Stays at this value if no pass meets the head; the masking loop is then empty, and CutShort
  // idles the whole footer range.
  m_deepest_nozzle = first;
  int width = 0;
  for (const Pass& pass : PassesInWindow(layer)) {
    const Stretch stretch = UnderHead(pass);
    // Marking with kNozzlePrints keeps the nozzles plain, so a later pass can take them again and
    // leave its mask. The loop below settles the states.
    if (!Meets(layer, pass) || !Mark(stretch, kPlain, {kNozzlePrints, layer, pass.mask})) continue;
    m_table.pass_numbers = {pass.index, pass.index};
    m_deepest_nozzle = std::max(m_deepest_nozzle, stretch.end);
    width = pass.range.width();
  }
  const NozzleRange range = Clipped({first, m_deepest_nozzle});
  for (int nozzle = range.first; nozzle < range.end; ++nozzle) {
    const int position = nozzle - first;
    m_table.states[nozzle] = position < width ? kNozzleFirstMask : kNozzleSecondMask;
    // With a width of 8, nozzles 0 to 7 after `first` get positions 0 to 7, and 8 to 15 get 1 to 7
    // and then 0. The width is not 0 here, as the loop runs only if a pass has marked something.
    m_table.marks[nozzle].position = position < width ? position : (position + 1) % width;
  }
}

// MakeLayerPositionedPOL must have run for the same `i`, since it finds the deepest nozzle.
void LayerBuilders::CutShort(int64_t i) {
  SetStates({m_deepest_nozzle, m_schedule.FooterAt(i).range.end}, kAnyState, kNozzleIdle);
}

void LayerBuilders::MakeLayerMWSWUpdate(const Layer& layer) {
  for (const Pass& pass : PassesInReach(layer)) {
    // Indices rise along the walk, so no later pass can be below the limit again.
    if (pass.index >= m_schedule.passes.body_switching) break;
    if (!SharesWith(layer, pass, pass.identifiers)) continue;
    SetStates(UnderHead(pass), kUncovered, kNozzleCovered);
  }
}

void LayerBuilders::MakeLayerMWSWPOL(const Layer& layer, NozzleState state) {
  for (const Pass& pass : PassesInReach(layer)) {
    if (pass.index >= m_schedule.passes.body_switching) break;
    if (!SharesWith(layer, pass, pass.identifiers)) continue;
    // Takes covered nozzles as well, and so puts a mask in place of half printing.
    Mark(UnderHead(pass), kNotIdle, {state, layer, pass.mask});
  }
}

// Touches only covered nozzles, so it has an effect only after a builder that covers them, such as
// MakeLayerMWSWUpdate.
void LayerBuilders::MakeLayerMWSWPOLUpdate(const Layer& layer, NozzleState state, int64_t i) {
  const Pass pass = layer.PassAt(i);
  Mark({pass.range.first, pass.range.end}, kCovered, {state, layer, pass.mask});
}

void LayerBuilders::MakeLayerFooterUpdate(const Layer& layer) {
  if (m_schedule.passes.body_switching == 0) return;
  for (const Pass& pass : PassesInReach(layer)) {
    const FooterEntry entry = m_schedule.FooterAt(pass.index);
    // The entry's identifiers and range stand in for the pass's own, as in MakeLayerFooter.
    if (!SharesWith(layer, pass, entry.identifiers)) continue;
    SetStates(UnderHead(pass, entry.range), kUncovered, kNozzleCovered);
  }
}

void LayerBuilders::MakeLayerNormalUpdate(const Layer& layer) {
  if (m_schedule.passes.body_switching == 0) return;
  NozzleState state = kNozzleCovered;
  for (const Pass& pass : PassesInReach(layer)) {
    // Without the first test the pass would act on its own nozzles.
    if (pass.position == m_table.head_top || !Meets(layer, pass)) continue;
    if (pass.identifiers.second == HeadOf(layer).identifiers.second) state = kNozzleIdle;
    SetStates(UnderHead(pass), kUncovered, state);
  }
}

void LayerBuilders::SetJoint(const Layer& layer, int64_t i, Identifiers identifiers) {
  if (m_table.heads.size() < 2) return;
  const Pass pass = layer.PassAt(i);
  Head& head = HeadOf(layer);
  head.identifiers = identifiers;
  head.joint = pass.range;
  if (!pass.mask) return;
  for (int shared = 0; shared < std::ssize(head.joint_masks); ++shared) {
    // The masks start at the head's nozzle 0, while the range counts along the column: with an
    // offset of 180, entry 2 is nozzle 182.
    const int nozzle = head.offset + shared;
    // Idle nozzles, and those beyond the table, leave their entry as it was, so the states must be
    // set before the joint.
    if (pass.range.Contains(nozzle) &&
        EntryOrZero(std::span(m_table.states), nozzle) != kNozzleIdle) {
      head.joint_masks[shared] = *pass.mask;
    }
  }
}

void LayerBuilders::MakeLayerHeadsOLAppend(const Layer& layer, int64_t i) {
  SetJoint(layer, i, layer.IdentifiersOf(i));
}

// Takes over the identifiers of head 0, which must be set for this pass by then.
void LayerBuilders::MakeLayerHeadsOLFooter(const Layer& layer, int64_t i) {
  SetJoint(layer, i, m_table.heads[0].identifiers);
}

void LayerBuilders::MakeLayerPropagationUpdate(const Layer& layer, NozzleState state,
                                               int64_t pass) {
  const LayerExtension& zone = layer.extension;
  const int64_t i = pass - zone.reference_pass;
  if (i < 0) return;
  const NozzleRange range = layer.RangeAt(zone.reference_phase + i);
  const std::optional<uint16_t> mask = layer.MaskAt(zone.reference_phase + i);
  const int64_t position = zone.reference_raster + layer.Distance(zone.reference_phase, i);
  const int64_t shift = (position - m_table.head_top) / m_schedule.pitch();
  const MaskHalf half = state == kNozzleFirstMask ? kFirstHalf : kSecondHalf;
  const NozzleRange nozzles = Clipped({range.first + shift, range.end + shift});
  for (int nozzle = nozzles.first; nozzle < nozzles.end; ++nozzle) {
    // A head top of 100, a position of 108 and a pitch of 4 give a shift of 2, so nozzle 5 stands
    // over 108 + 4 * 3 = 120. The zone includes its start but not its end.
    const int64_t raster = position + m_schedule.pitch() * (nozzle - shift);
    if (raster < zone.resolved_start || raster >= zone.resolved_end) continue;
    Mark({nozzle, nozzle + 1}, kAnyState, {state, layer, mask});
    GrowWindow({nozzle, nozzle + 1});
    NozzleMark& mark = m_table.marks[nozzle];
    // Marking a single nozzle gave it position 0, so its place in the layer's range is set here,
    // before it goes to the halftone arrays.
    mark.position = static_cast<int32_t>(nozzle - shift - range.first);
    m_sources.halftone.LHT_UpdateLayerArrayOfVirtualNozzleArray(m_sources.halftone_arrays, nozzle,
                                                                mark.mask, mark.position, half);
  }
}

}  // namespace kvcg::weave
