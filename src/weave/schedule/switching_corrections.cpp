/*
 * Finds passes near the bottom whose dots stay half printed, and lowers the first nozzle of a
 * matching bottom pass so that it prints the rest. CorrectForSwitching narrows the body to the
 * passes that reach the bottom, looks for their partners among the switching passes, and then goes
 * the other way round. Both rounds end in UpdateNozzle, which writes straight into the schedule's
 * footer table, so layers, pass counts and footer must be filled in before the call.
 */
#include "weave/schedule/switching_corrections.h"

namespace kvcg::weave {
namespace {

// Whether the two passes each print half of the same dots.
bool Complement(const Schedule& schedule, int64_t position, const Identifiers& identifiers,
                const Pass& other) {
  return identifiers.first == other.identifiers.first &&
         identifiers.second != other.identifiers.second &&
         schedule.Congruent(position, other.position);
}

std::optional<Pass> FindComplement(const Schedule& schedule, const PassWalk& candidates,
                                   const Pass& pass) {
  for (const Pass& candidate : candidates) {
    if (Complement(schedule, candidate.position, candidate.identifiers, pass)) return candidate;
  }
  return std::nullopt;
}

// Lets the first bottom pass that complements `pass` start at raster `target`.
void UpdateNozzle(Schedule& schedule, const Layer& bottom, int64_t target, const Pass& pass) {
  for (const Pass& own : bottom.PassesFrom(0, bottom.end)) {
    const FooterEntry entry = schedule.FooterAt(own.index);
    if (!entry.range.prints() || !Complement(schedule, own.position, entry.identifiers, pass)) {
      continue;
    }
    // The start only ever moves up. With a pitch of 4 and a pass at 10, target 50 gives nozzle 10,
    // which replaces a first nozzle of 14 but leaves one of 6. A target above the pass gives
    // nozzle 0.
    const int64_t nozzle = std::max<int64_t>((target - own.position) / schedule.pitch(), 0);
    if (nozzle < entry.range.first) {
      schedule.footer_table[own.index].range.first = static_cast<int>(nozzle);
    }
    return;
  }
}

// The first body pass that reaches into the bottom; nothing when even the second one does.
std::optional<int64_t> FirstPassIntoBottom(const Schedule& schedule, const Layer& bottom) {
  const Layer& body = schedule.body();
  const Layer& lower_edge = schedule.LastOr(kSecondOverlap, body);
  PassBudget budget;
  for (int64_t pass = schedule.passes.body; pass >= 1; --pass, budget.Spend()) {
    const int last_nozzle = lower_edge.RangeAt(body.PhaseOf(pass)).end - 1;
    // The walk goes back from the end, so the first pass found to stay clear of the bottom is the
    // one just before the answer.
    if (body.Position(pass) + schedule.pitch() * last_nozzle < bottom.start) return pass + 1;
  }
  return std::nullopt;
}

}  // namespace

void CorrectForSwitching(Schedule& schedule, int passes_per_cycle) {
  const Layer& body = schedule.body();
  const Layer& bottom = schedule.LastOr(kBottom, body);
  const Layer& switching = schedule.LastOr(kBodySwitching, body);
  const auto first = FirstPassIntoBottom(schedule, bottom);
  if (!first) return;
  const PassWalk body_passes = body.PassesFrom(*first, body.end);
  const PassWalk switching_passes = switching.PassesFrom(0, switching.end);
  const int64_t pitch = schedule.pitch();

  const Layer& upper_edge = schedule.LastOr(kFirstOverlap, body);
  for (const Pass& pass : body_passes) {
    if (FindComplement(schedule, switching_passes, pass)) continue;
    UpdateNozzle(schedule, bottom, pass.position + pitch * upper_edge.RangeAt(pass.phase).first,
                 pass);
  }

  // From here on only switching runs shorter than a cycle matter.
  if (schedule.passes.body_switching >= passes_per_cycle) return;
  const Layer& lower_edge = schedule.LastOr(kSecondOverlap, body);
  const Layer& switching_edge = schedule.LastOr(kSwitchingFirstOverlap, switching);
  for (const Pass& pass : switching_passes) {
    int64_t target = pass.position + pitch * switching_edge.RangeAt(pass.phase).first;
    if (const auto other = FindComplement(schedule, body_passes, pass)) {
      // The range end is exclusive, so this is the raster just past the partner's last nozzle. A
      // switching start of 112 and a partner at 80 with pitch 4 and end 20 give 160.
      target = std::max(target, other->position + pitch * lower_edge.RangeAt(other->phase).end);
    }
    UpdateNozzle(schedule, bottom, target, pass);
  }
}

}  // namespace kvcg::weave
