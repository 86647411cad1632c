// A weave mode: how the head passes over the paper for one way of printing.
#pragma once

#include "platform/flags.h"
#include "weave/resource/reader.h"

namespace kvcg::weave {

// A layer's kind is its head times kKindsPerHead plus one of these roles, its subkind.
enum Subkind : int {
  kTop = 0,
  kBody = 1,
  kBottom = 2,
  kFirstOverlap = 3,   // nozzles that finish rasters which an earlier pass began
  kSecondOverlap = 4,  // nozzles that begin rasters which a later pass finishes
  kSwitching = 5,      // the passes that the body would go on with; the bottom takes them over
  kBodySwitching = 6,
  kSwitchingFirstOverlap = 7,
  kSwitchingSecondOverlap = 8,
  kTopTransition = 9,
  kTransfer = 10,
  kTopAppend = 11,
  kTransferCompanion = 12,
  kFirstPriority = 13,
  kSecondPriority = 14,
  kTopHeadOverlap = 15,
  kBodyHeadOverlap = 16,
  kBottomHeadOverlap = 17,
  kTransitionHeadOverlap = 18,
  kTransferHeadOverlap = 19,
  kHeaderFirstOverlap = 20,
  kHeaderSecondOverlap = 21,
  kFooterFirstOverlap = 22,
  kFooterSecondOverlap = 23,
  kPropagation = 24,
  kPropagationFirstOverlap = 25,
  kPropagationSecondOverlap = 26,
};
constexpr int kKindsPerHead = 200;

// In place of a mask index.
constexpr uint16_t kNoMask = 0xFFFF;

template <class... Choices>
constexpr bool IsOneOf(int value, Choices... choices) {
  return (... || (value == choices));
}

struct NozzleRange {
  int first = 0;
  int end = 0;

  bool prints() const { return first < end; }
  int width() const { return end - first; }
  bool Contains(int64_t nozzle) const { return first <= nozzle && nozzle < end; }
};

// How one end of a propagation layer is found.
struct LayerBound {
  enum Method : uint8_t { kByRole = 0, kFromPageTop = 1, kFromPageEnd = 2 };

  uint8_t method = kByRole;
  int32_t value = 0;
};

// A layer as the resource stores it. The tables of a cycle have one entry per pass.
struct LayerRecord {
  int kind = 0;
  // From the page top; a negative one from the page end. An end of 0 is the last raster.
  int64_t start = 0;
  int64_t end = 0;
  Table<int16_t> feeds;  // the advance after each pass
  Table<NozzleRange> ranges;
  Table<uint16_t> masks;  // may be empty
  Table<uint16_t> identifiers;
  Table<uint16_t> second_identifiers;
  LayerBound start_bound;
  LayerBound end_bound;

  int head() const { return kind / kKindsPerHead; }
  int subkind() const { return kind % kKindsPerHead; }
  int cycle_length() const { return static_cast<int>(feeds.size()); }
};

// One way to fit the rest of a page's length to a cycle.
struct AlignmentRow {
  uint16_t length = 0;
  uint16_t adds_remainder = 0;
  int16_t shift = 0;
  int16_t phase = 0;
  uint16_t selector = 0;
};

// Passes of the transfer and bottom sections that neither print nor feed.
struct NullPassTable {
  Table<uint16_t> kinds;  // kTransfer or kBottom
  Table<int32_t> passes;
  int transfer_count = 0;
  int bottom_count = 0;

  bool Lists(int kind, int64_t pass) const;
};

enum class ModeFlag : uint32_t {
  kFooterPositioning = 0x1,
  kTransferPositioning = 0x2,
  kHeaderPositioning = 0x4,
  kTransferMaskCalculation = 0x10,
  kFixedTransfer = 0x20,
  kAdjustedFeeds = 0x40,
  kCyclicBody = 0x100,
  kPropagation = 0x200,
  // The bottom passes take their identifiers from the body: the heads in turns, or one after the
  // other.
  kIdentifiersInterleaved = 0x4000,
  kIdentifiersByHead = 0x8000,
};

struct WeaveMode {
  int pitch = 0;  // rasters between two adjacent nozzles
  int32_t origin = 0;
  Table<LayerRecord> layers;
  Table<uint16_t> extra_nozzles;
  Flags<ModeFlag> flags;
  bool banding_correction = false;
  bool no_lower_correction = false;  // counts only in a unit's first mode
  NullPassTable null_passes;
  uint16_t feed_reduction = 0;
  uint16_t transfer_shift = 0;
  Table<AlignmentRow> bottom_alignment;
  Table<AlignmentRow> transfer_alignment;
  Table<AlignmentRow> switching_alignment;

  bool Has(ModeFlag flag) const { return flags.Has(flag); }
  bool HasLayer(int kind) const;
};

// Reads one stored mode.
WeaveMode RSC_GetMWUnitResource_MWUnit(ResourceReader in);

}  // namespace kvcg::weave
