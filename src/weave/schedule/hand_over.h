// The passes that the body would go on with if the page did not end. The passes that really follow
// take their nozzles over, one stretch of rasters after the other.
#pragma once

#include "weave/schedule/schedule.h"

namespace kvcg::weave {

class HandOverTable {
 public:
  // The first nozzle of a real pass that takes something over, and whose work it takes.
  struct Match {
    int nozzle = 0;
    Identifiers identifiers;
  };

  // One entry per switching pass and switching layer.
  explicit HandOverTable(const Schedule& schedule);

  // Fills the table with the passes from `start_pass` on, for a colour at `offset`.
  void MakeDummyHeadTable(int64_t start_pass, int offset);
  // Leaves only the first `kept` entries of that identifier anything to hand over.
  void LimitIdentifier(int identifier, int64_t kept);

  // Lets a pass at `position` take over from the first of its `candidates` that can, up to nozzle
  // `end`. An identifier of 0 accepts any.
  std::optional<Match> TakeOver(int64_t position, NozzleRange candidates, int end, int identifier);

 private:
  struct Entry {
    int64_t position = 0;
    NozzleRange range;  // what is left
    Identifiers identifiers;

    bool Offers(int identifier) const {
      return range.prints() && (identifier == 0 || identifiers.first == identifier);
    }
  };

  int64_t FirstRaster(const Entry& entry) const;
  Entry* Find(int64_t raster, int identifier);
  // Consumes the rasters from `target` to `limit`, through as many entries as it takes. Returns the
  // first of them; null when no entry goes on at `target`.
  const Entry* SearchNozzle(int64_t target, int64_t limit, int identifier);

  const Schedule& m_schedule;
  Vector<const Layer*> m_layers;
  Vector<Entry> m_entries;
};

}  // namespace kvcg::weave
