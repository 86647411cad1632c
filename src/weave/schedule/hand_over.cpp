#include "weave/schedule/hand_over.h"

#include "platform/arithmetic.h"
#include "weave/platform.h"

namespace kvcg::weave {

HandOverTable::HandOverTable(const Schedule& schedule)
    : m_schedule(schedule), m_layers(schedule.tables.heap()), m_entries(schedule.tables.heap()) {
  AllocatingAs(kErrScheduleMemory, [&] {
    for (const Layer& layer : schedule.layers) {
      if (layer.subkind() == kSwitching) m_layers.push_back(&layer);
    }
    const int64_t entries = schedule.passes.switching * std::ssize(m_layers);
    if (entries > kMaxPassesInReach) throw kErrUnusableMode;
    m_entries.reserve(entries);
  });
}

void HandOverTable::MakeDummyHeadTable(int64_t start_pass, int offset) {
  m_entries.clear();
  // The layers differ in their nozzles only: the first one says where the passes are.
  const Layer& leader = *m_layers.front();
  for (const Pass& pass : leader.PassesFrom(start_pass, leader.end - offset)) {
    if (pass.index - start_pass == m_schedule.passes.switching) break;
    for (const Layer* layer : m_layers) {
      const Identifiers identifiers = layer->IdentifiersOf(pass.index);
      m_entries.push_back({pass.position + offset,
                           layer->RangeOf(pass.index),
                           {identifiers.first & 0xFF, identifiers.second & 0xFF}});
    }
  }
}

void HandOverTable::LimitIdentifier(int identifier, int64_t kept) {
  for (Entry& entry : m_entries) {
    if (entry.identifiers.first == identifier && --kept < 0) entry.range = {};
  }
}

int64_t HandOverTable::FirstRaster(const Entry& entry) const {
  return entry.position + m_schedule.pitch() * entry.range.first;
}

HandOverTable::Entry* HandOverTable::Find(int64_t raster, int identifier) {
  for (Entry& entry : m_entries) {
    if (entry.Offers(identifier) && FirstRaster(entry) == raster) return &entry;
  }
  return nullptr;
}

const HandOverTable::Entry* HandOverTable::SearchNozzle(int64_t target, int64_t limit,
                                                        int identifier) {
  Entry* const first = Find(target, identifier);
  for (Entry* entry = first; entry != nullptr;) {
    const int64_t nozzle = (limit - entry->position) / m_schedule.pitch();
    entry->range.first = Saturate<int16_t>(std::min<int64_t>(nozzle, entry->range.end));
    if (nozzle <= entry->range.end) break;
    entry = Find(FirstRaster(*entry), entry->identifiers.first);
  }
  return first;
}

std::optional<HandOverTable::Match> HandOverTable::TakeOver(int64_t position,
                                                            NozzleRange candidates, int end,
                                                            int identifier) {
  const int64_t pitch = m_schedule.pitch();
  int nozzle = candidates.end;
  for (const Entry& entry : m_entries) {
    const int64_t distance = FirstRaster(entry) - position;
    if (entry.Offers(identifier) && distance % pitch == 0 &&
        candidates.Contains(distance / pitch)) {
      nozzle = std::min(nozzle, static_cast<int>(distance / pitch));
    }
  }
  if (nozzle == candidates.end) return std::nullopt;
  const Entry* entry = SearchNozzle(position + pitch * nozzle, position + pitch * end, identifier);
  return Match{nozzle, entry->identifiers};
}

}  // namespace kvcg::weave
