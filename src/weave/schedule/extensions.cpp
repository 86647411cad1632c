/*
 * Gives each layer the raster range on which it acts, and most of them a reference pass, raster
 * and phase. ResolveExtensions builds Zones once, then handles the layers one by one. Zones
 * derives the borders of header, body, propagation and footer from the nozzles at the edges of the
 * neighbouring sections. It needs finished starts, pass counts and the schedule's selector, so
 * alignment and counting must come first.
 */
#include "weave/schedule/extensions.h"

namespace kvcg::weave {
namespace {

void SetReference(const Schedule& schedule, Layer& layer) {
  const PassCounts& passes = schedule.passes;
  const int subkind = layer.subkind();
  LayerExtension& extension = layer.extension;
  if (IsOneOf(subkind, kBody, kFirstOverlap, kSecondOverlap)) {
    // As if the body had begun with the page's first pass.
    const Layer& body = schedule.body();
    // Counts back over the top passes: with 3 of them, the reference is where the layer would
    // stand at pass -3.
    extension.reference_raster = layer.Position(-passes.top);
    extension.reference_phase = layer.PhaseOf(-passes.top);
    // Taken from the body even for an overlap layer, so that they share one identifier phase.
    extension.reference_identifier_phase =
        CyclePosition(body.identifier_phase - passes.top, body.identifiers.size());
    return;
  }
  // The range check relies on the numbering of the subkinds, from the first footer overlap to the
  // second propagation overlap.
  const bool at_end = subkind == kBottom ||
                      (subkind >= kFooterFirstOverlap && subkind <= kPropagationSecondOverlap);
  if (at_end || IsOneOf(subkind, kTop, kHeaderFirstOverlap, kHeaderSecondOverlap)) {
    // End sections count from the first pass after top and body. Subkinds not named here keep
    // their reference unchanged.
    extension.reference_pass = at_end ? passes.top + passes.body : 0;
    extension.reference_raster = layer.start;
    extension.reference_phase = layer.phase;
  }
}

// The page is cut into four zones: header, body, propagation and footer.
class Zones {
 public:
  // Selected reads m_has_footer, so that member must be declared, and thus initialized, before the
  // two pointers.
  Zones(const Schedule& schedule, int lowest_offset)
      : m_schedule(schedule),
        m_has_header(HasEither(kHeaderFirstOverlap, kHeaderSecondOverlap)),
        m_has_footer(HasEither(kFooterFirstOverlap, kFooterSecondOverlap)),
        m_first_selected(Selected(kPropagationFirstOverlap)),
        m_second_selected(Selected(kPropagationSecondOverlap)),
        m_page_end(schedule.length - lowest_offset) {}

  void Resolve(Layer& layer) const {
    const Span zone = ZoneOf(layer);
    layer.extension.resolved_start = Bound(layer.start_bound, zone.start);
    int64_t& end = layer.extension.resolved_end = Bound(layer.end_bound, zone.end);
    // A bound of 0 or more from the page end would reach beyond the page, so it is cut to the page
    // end less the lowest offset.
    if (layer.end_bound.method == LayerBound::kFromPageEnd && end >= m_schedule.length) {
      end = m_page_end;
    }
  }

 private:
  struct Span {
    int64_t start = 0;
    int64_t end = 0;
  };

  bool HasEither(int one, int other) const {
    return m_schedule.mode.HasLayer(one) || m_schedule.mode.HasLayer(other);
  }

  // Of the alternatives of a subkind, the one that the bottom alignment row asks for.
  const Layer* Selected(int subkind) const {
    // Without footer overlaps nothing is selected, and propagation overlaps resolve to an empty
    // zone.
    if (!m_has_footer) return nullptr;
    int rank = 0;
    for (const Layer& layer : m_schedule.layers) {
      // The rank advances only on layers of this subkind, because the comparison before it
      // short-circuits. Selector 1 thus means the second such layer; a selector beyond the last
      // gives null.
      if (layer.subkind() == subkind && rank++ == m_schedule.selector) return &layer;
    }
    return nullptr;
  }

  int64_t Bound(const LayerBound& bound, int64_t by_role) const {
    if (bound.method == LayerBound::kFromPageTop) return bound.value;
    // The value is normally negative: -100 on a page of 5000 gives 4900.
    if (bound.method == LayerBound::kFromPageEnd) return m_schedule.length + bound.value;
    return bound.method == LayerBound::kByRole ? by_role : 0;
  }

  Span ZoneOf(const Layer& layer) const {
    const int subkind = layer.subkind();
    if (IsOneOf(subkind, kHeaderFirstOverlap, kHeaderSecondOverlap)) return {0, BodyStart()};
    if (IsOneOf(subkind, kFirstOverlap, kSecondOverlap)) {
      return {m_has_header ? BodyStart() : 0, m_has_footer ? BodyEnd() : m_page_end};
    }
    // Compared by address, so the schedule's layers must not be moved while this object is in use.
    if (&layer == m_first_selected || &layer == m_second_selected) {
      return {BodyEnd(), FooterStart()};
    }
    if (IsOneOf(subkind, kFooterFirstOverlap, kFooterSecondOverlap)) {
      return {FooterStart(), m_page_end};
    }
    return {};
  }

  // The nozzles at one edge of a body pass: those of the overlap layer at that edge, else the
  // body's if it prints, else those of the other overlap layer.
  std::optional<NozzleRange> EdgeRange(int64_t pass, int near_kind, int far_kind) const {
    if (const Layer* near = m_schedule.Last(near_kind)) return near->RangeOf(pass);
    if (const NozzleRange own = m_schedule.body().RangeOf(pass); own.prints()) return own;
    if (const Layer* far = m_schedule.Last(far_kind)) return far->RangeOf(pass);
    return std::nullopt;
  }

  int64_t BodyStart() const {
    const auto range = EdgeRange(0, kFirstOverlap, kSecondOverlap);
    return m_schedule.body().start + m_schedule.pitch() * (range ? range->first : 0);
  }

  int64_t BodyEnd() const {
    const int64_t pass = m_schedule.passes.body - 1;
    const auto range = EdgeRange(pass, kSecondOverlap, kFirstOverlap);
    // One past the last raster printed: a last pass at 1000 with pitch 2 and a nozzle end of 10
    // gives 1000 + 18 + 1 = 1019.
    return m_schedule.body().Position(pass) + m_schedule.pitch() * (range ? range->end - 1 : 0) + 1;
  }

  int64_t FooterStart() const {
    // The second overlap decides where propagation ends; the first is used only if there is no
    // second.
    const Layer* layer = m_second_selected != nullptr ? m_second_selected : m_first_selected;
    if (layer == nullptr) return 0;
    return layer->start + m_schedule.pitch() * (layer->RangeOf(0).end - 1) + 1;
  }

  const Schedule& m_schedule;
  bool m_has_header;
  bool m_has_footer;
  const Layer* m_first_selected;
  const Layer* m_second_selected;
  int64_t m_page_end;
};

}  // namespace

void ResolveExtensions(Schedule& schedule, int lowest_offset) {
  const Zones zones(schedule, lowest_offset);
  for (Layer& layer : schedule.layers) {
    SetReference(schedule, layer);
    zones.Resolve(layer);
  }
}

}  // namespace kvcg::weave
