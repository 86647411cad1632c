// The ways in which a layer marks the nozzles of a head table. Some place the layer's own pass `i`;
// the others look for passes that reach the same rasters, and share those rasters with them.
#pragma once

#include "weave/schedule/head_table.h"

namespace kvcg::weave {

class LayerBuilders {
 protected:
  LayerBuilders(HeadTable& table, const PassSources& sources)
      : m_table(table), m_sources(sources), m_schedule(sources.schedule) {}

  // With kNozzlePrints, also sets the head top and the identifiers.
  void MakeLayerAppend(const Layer& layer, NozzleState state, int64_t i);
  void MakeLayerTransfer(const Layer& layer, int64_t i);
  void MakeLayerFooter(const Layer& layer, int64_t i);

  // Drops the nozzles whose rasters a later pass prints.
  void MakeLayerUpdate(const Layer& layer);
  // Masks the nozzles whose rasters the layer's passes half print; true if there were any.
  bool MakeLayerPOL(const Layer& layer, NozzleState state);
  void MakeLayerFTransPOL(const Layer& layer);
  // An overlap of another width that replaces the usual one: in the body's own passes, and in the
  // passes that meet them.
  void MakeLayerPOLAppend(const Layer& layer, NozzleState state, int64_t i);
  void MakeLayerPOLPriority(const Layer& layer, NozzleState state);
  void MakeLayerHeaderFooterPOL(const Layer& layer, NozzleState state, int64_t i,
                                const Identifiers& identifiers);
  // Footer positioning: bottom pass `i` is masked as far as the body's overlap reaches, and some
  // passes print no further.
  void MakeLayerPositionedPOL(const Layer& layer, int64_t i);
  void CutShort(int64_t i);

  // Body switching: rasters are shared by passes with the same identifier and different second
  // identifiers.
  void MakeLayerMWSWUpdate(const Layer& layer);
  void MakeLayerMWSWPOL(const Layer& layer, NozzleState state);
  void MakeLayerMWSWPOLUpdate(const Layer& layer, NozzleState state, int64_t i);
  void MakeLayerFooterUpdate(const Layer& layer);
  void MakeLayerNormalUpdate(const Layer& layer);

  // The joint between the layer's head and the one before it.
  void MakeLayerHeadsOLAppend(const Layer& layer, int64_t i);
  void MakeLayerHeadsOLFooter(const Layer& layer, int64_t i);

  // `pass` counts from the page's first.
  void MakeLayerPropagationUpdate(const Layer& layer, NozzleState state, int64_t pass);

  Head& HeadOf(const Layer& layer) { return m_table.heads[layer.head()]; }

  HeadTable& m_table;
  const PassSources& m_sources;
  const Schedule& m_schedule;

 private:
  // Nozzles of the head table, which may reach beyond it.
  struct Stretch {
    int64_t first;
    int64_t end;
  };
  // A set of nozzle states, one bit each.
  using States = unsigned;
  struct Marking {
    NozzleState state;
    const Layer& layer;
    std::optional<uint16_t> mask;  // without one, a nozzle keeps the mask it has
  };

  Stretch UnderHead(const Pass& pass, NozzleRange range) const;
  Stretch UnderHead(const Pass& pass) const { return UnderHead(pass, pass.range); }
  NozzleRange Clipped(Stretch stretch) const;
  int64_t Reach() const;
  int64_t WindowEnd(const Layer& layer) const;
  PassWalk PassesInWindow(const Layer& layer) const;
  PassWalk PassesInReach(const Layer& layer) const;
  bool Meets(const Layer& layer, const Pass& pass, int identifier) const;
  bool Meets(const Layer& layer, const Pass& pass) const {
    return Meets(layer, pass, pass.identifiers.first);
  }
  bool SharesWith(const Layer& layer, const Pass& pass, const Identifiers& identifiers) const;
  const Layer* PartnerOf(Subkind overlap) const;

  // Both change the nozzles of `stretch` that are in one of the states `from`.
  bool Mark(Stretch stretch, States from, const Marking& marking);
  void SetStates(Stretch stretch, States from, NozzleState state);
  void MarkPlain(Stretch stretch, const Layer& layer);
  void Erase(Stretch stretch, NozzleState state);
  void GrowWindow(Stretch stretch);
  void SetPassNumber(NozzleState state, int64_t number);
  void SetJoint(const Layer& layer, int64_t i, Identifiers identifiers);

  int64_t m_deepest_nozzle = 0;
};

}  // namespace kvcg::weave
