// The pass schedule of one page: where each layer of the mode lies, how many passes each section
// takes, and what the last passes still print.
#pragma once

#include "weave/resource/records.h"
#include "weave/schedule/layer.h"
#include "weave/schedule/page_colors.h"

namespace kvcg::weave {

// A page's passes run through the first six sections in this order.
struct PassCounts {
  int64_t top = 0;
  int64_t top_transition = 0;
  int64_t body = 0;
  int64_t body_switching = 0;
  int64_t transfer = 0;
  int64_t bottom = 0;
  int64_t switching = 0;  // passes that the body would go on with

  int64_t body_start() const { return top + top_transition; }
  int64_t body_end() const { return body_start() + body; }
  int64_t transfer_start() const { return body_end() + body_switching; }
  int64_t bottom_start() const { return transfer_start() + transfer; }
  int64_t total() const { return bottom_start() + bottom; }
};

// What a transfer pass prints: plainly up to the masked range, which a later pass finishes.
struct TransferEntry {
  int64_t position = 0;
  int first = 0;
  NozzleRange masked;
  Identifiers identifiers;
  uint16_t mask = 0;
};

// What a bottom pass prints.
struct FooterEntry {
  NozzleRange range;
  Identifiers identifiers;
};

struct FooterPositioning {
  // Whether the overlap nozzles span more than the feeds of their share of a cycle.
  enum Kind { kWideOverlap = 2, kNarrowOverlap = 3 };

  int identifier_limit = 0;
  Kind kind = kWideOverlap;
  int width = 0;
  int offset = 0;
  std::span<bool> cut_short;  // per bottom pass: it prints only as far as the body's overlap
};

struct Schedule {
  // Copies the mode and its layers; their tables stay the resource's.
  Schedule(Heap& heap, const WeaveMode& stored_mode);

  // Layers by their whole kind, so of head 0; null when the mode has none.
  const Layer* First(int kind) const;
  const Layer* Last(int kind) const;
  Layer* Last(int kind) { return const_cast<Layer*>(std::as_const(*this).Last(kind)); }
  const Layer& LastOr(int kind, const Layer& fallback) const;
  const Layer* LastOfSubkind(int subkind) const;
  // Every mode that builds has one.
  const Layer& body() const { return *Last(kBody); }

  int64_t pitch() const { return mode.pitch; }
  // Whether passes at these positions reach the same rasters.
  bool Congruent(int64_t one, int64_t other) const { return (one - other) % pitch() == 0; }

  // Entries that print nothing stand in for tables that the mode does not build.
  TransferEntry TransferAt(int64_t pass) const { return EntryOrZero(transfer_table, pass); }
  FooterEntry FooterAt(int64_t pass) const { return EntryOrZero(footer_table, pass); }

  TableStore tables;
  WeaveMode mode;
  std::span<Layer> layers;
  int64_t length = 0;
  PassCounts passes;
  int nozzle_span = 0;
  int64_t overlap_period = 1;
  int selector = 0;
  std::span<TransferEntry> transfer_table;
  std::span<FooterEntry> footer_table;
  std::optional<FooterPositioning> footer_positioning;
};

enum class ScheduleDepth { kCountsOnly, kComplete };

// Lays a fresh copy of a mode out on a page of `length` rasters.
void CreateSchedule(Schedule& schedule, int64_t length, const PageColors& colors,
                    const ScheduleData& data, ScheduleDepth depth);

}  // namespace kvcg::weave
