// What the modules of the nozzle-loss complement share: the lost nozzles, the rasters that they
// would have printed, and the passes that reach those rasters. Passes count from the current one;
// a virtual nozzle counts along the combined column of all heads.
#pragma once

#include "weave/host/overlap_masks.h"

namespace kvcg::weave {

constexpr int kMaxStackSlots = 32;

// How a raster is made up for.
enum ComplementMethod : uint8_t {
  kComplementNone = 0,
  kComplementByPassMask = 1,  // the other passes over it print more
  kComplementByList = 2,      // it is listed for the caller
};

// A nozzle as the printer knows it: with a split, counted within its sub-column.
struct RealNozzle {
  int head = 0;
  uint8_t color = 0;
  int nozzle = 0;

  bool operator==(const RealNozzle&) const = default;
};

struct LossRecord {
  RealNozzle nozzle;
  int32_t offset = 0;        // rasters below the colour's first nozzle
  int32_t start_raster = 0;  // the first that may be made up for
};

// One thing, or two in a head joint.
template <class T>
struct OneOrTwo {
  T first;
  std::optional<T> second;
};

// How one pass can help with one raster.
struct LossPattern {
  bool reaches = false;
  bool dual = false;  // with two nozzles, in a head joint
  bool first_works = false;
  bool second_works = false;

  bool usable() const { return reaches && first_works && (!dual || second_works); }
};

struct RasterPlace {
  int32_t raster = 0;
  int horizontal_position = 0;  // the phase, from 1

  bool operator==(const RasterPlace&) const = default;
};

// Names a complement raster.
struct RasterId {
  int ink = 0;
  int index = 0;
};

struct SearchArea {
  int32_t start = 0;
  int32_t end = -1;  // included
};

// Must outlive the work areas.
struct ComplementJob {
  int heads = 0;
  int color_count = 0;
  Table<Column> inks;
  const SplitRecord* split = nullptr;
  const OverlapMasks* masks = nullptr;
};

class ComplementData {
 public:
  explicit ComplementData(Heap& heap);
  static Owned<ComplementData> CCMN_Allocate(Heap& heap);

  void CCMN_SetOnOff(bool on) { m_on = on; }
  bool CCMN_GetOnOff() const { return m_on; }
  void CCMN_SetLossNozzleMax(int count);
  void CCMN_InitWorkArea(const ScheduleObject& schedule, const ComplementJob& job);
  void CCMN_ExitWorkArea();

  // The job.

  int CCMN_GetComplatePassNumMax() const { return m_max_passes; }
  int CCMN_GetLossNozzleMax() const { return m_max_losses; }
  int CCMN_GetLossNozzleMaxPerInk() const { return m_losses_per_ink; }
  int ink_count() const { return static_cast<int>(m_inks.size()); }
  // The counts of inks and of the unit's colours.
  std::pair<int, int> CCMN_GetInkInfo() const { return {ink_count(), m_job.color_count}; }
  const SplitRecord* CCMN_GetSplitInfo() const { return m_job.split; }
  const OverlapMasks& CCMN_GetPOLMaskInfo() const { return *m_job.masks; }
  void CCMN_SetIgnoreRaster(const IRACS_IGNORE_RASTER& rasters) { m_ignored = rasters; }
  int32_t CCMN_GetIgnoreRasterTopNum() const { return m_ignored.top; }
  int32_t CCMN_GetIgnoreRasterbottomNum() const { return m_ignored.bottom; }

  // The lost nozzles. No printer reports them, so they come only from AddLoss.

  void CCMN_UpdateLossNozzleInfo() {}
  void AddLoss(ScheduleObject& schedule, const RealNozzle& nozzle, int32_t start_raster);
  int CCMN_GetLossNozzleNum(int ink) const { return m_inks[ink].loss_count; }
  int CCMN_GetLossNozzleNumTotal() const;
  int CCMN_GetLossNozzleHead(int ink, int loss) const { return LossAt(ink, loss).nozzle.head; }
  int32_t CCMN_GetLossNozzleOffset(int ink, int loss) const { return LossAt(ink, loss).offset; }
  int32_t CCMN_GetComplateStartRaster(int ink, int loss) const {
    return LossAt(ink, loss).start_raster;
  }
  // Whether the nozzle is lost.
  bool CCMN_GetNozzleState(int ink, const RealNozzle& nozzle) const;

  // The search. An ink's base raster is the first that no search has covered.

  void CCMN_SetBaseRaster(int ink, int32_t raster) { m_inks[ink].base_raster = raster; }
  int32_t CCMN_GetBaseRaster(int ink) const { return m_inks[ink].base_raster; }
  void CCMN_SetSearchArea(int ink, const SearchArea& area) { m_inks[ink].search = area; }
  SearchArea CCMN_GetSearchArea(int ink) const { return m_inks[ink].search; }
  // Whether a head at `position` has left the areas of all inks behind.
  bool CCMN_JudgeSearchLoopEnd(const ScheduleObject& schedule, int32_t position) const;
  void CCMN_SetVirtualHeadPos(int pass, int32_t position) { m_head_positions[pass] = position; }
  int32_t CCMN_GetVirtualHeadPos(int pass) const { return m_head_positions[pass]; }
  // Nothing for a raster between two nozzles; throws for one outside the head.
  std::optional<int> CCMN_CalcVirtualNozzleNo(const ScheduleObject& schedule, int ink, int pass,
                                              int32_t raster) const;

  // The rasters that the search has found.

  void CCMN_ResetComplateRasterInfo();
  // Nothing when the ink has its full share already.
  std::optional<RasterId> CCMN_SetComplateRasterInfo(int ink, int loss, const RasterPlace& place,
                                                     uint8_t method);
  int CCMN_GetComplateRasterNum(int ink) const { return m_inks[ink].raster_count; }
  template <class Visit>
  void ForEachRaster(Visit&& visit) const {
    for (int ink = 0; ink < ink_count(); ++ink) {
      for (int i = 0; i < CCMN_GetComplateRasterNum(ink); ++i) visit(RasterId{ink, i});
    }
  }
  RasterPlace CCMN_GetComplateRasterPos(RasterId id) const { return At(id).place; }
  const LossRecord& CCMN_GetLossNozzleInfo(RasterId id) const {
    return LossAt(id.ink, At(id).loss);
  }
  void CCMN_SetLossNozzleStackNo(RasterId id, uint8_t slot) { At(id).loss_slot = slot; }
  uint8_t CCMN_GetLossNozzleStackNo(RasterId id) const { return At(id).loss_slot; }
  void CCMN_SetCMSComplateType(RasterId id, uint8_t method) { At(id).method = method; }
  uint8_t CCMN_GetCMSComplateType(RasterId id) const { return At(id).method; }
  void CCMN_SetComplatePMCKind(RasterId id, int slot, uint8_t kind) { At(id).kinds[slot] = kind; }
  uint8_t CCMN_GetComplatePMCKind(RasterId id, int slot) const { return At(id).kinds[slot]; }
  void CCMN_SetComplateStackPassNum(RasterId id, int slot, uint8_t passes) {
    At(id).passes[slot] = passes;
  }
  uint8_t CCMN_GetComplateStackPassNum(RasterId id, int slot) const { return At(id).passes[slot]; }

  // The passes over such a raster.

  void CCMN_ResetLossPattern(RasterId id);
  void CCMN_UpdateLossPattern(RasterId id, int pass, bool dual, bool first_works,
                              bool second_works);
  LossPattern CCMN_GetLossPattern(RasterId id, int pass) const {
    return m_passes[PassIndex(id, pass)].pattern;
  }
  void CCMN_SetComplateStackNo(RasterId id, int pass, uint8_t slot) {
    m_passes[PassIndex(id, pass)].slot = slot;
  }
  uint8_t CCMN_GetComplateStackNo(RasterId id, int pass) const {
    return m_passes[PassIndex(id, pass)].slot;
  }

  // The heads, in the pass that the schedule has built last. They last until the next collection.

  void CCMN_CollectHeadInfo(ScheduleObject& schedule, int ink);
  const HeadInfo& CCMN_GetHeadInfo(int head) const { return m_heads[head]; }
  int CCMN_GetHorizontalPos(int head) const { return m_heads[head].nozzles.identifiers.first; }
  // The head that prints with the virtual nozzle, or else the last; and its partner in a joint.
  OneOrTwo<int> CCMN_GetIncludeHeadInfo(int virtual_nozzle) const;
  OneOrTwo<RealNozzle> CCMN_ConvertRealNozzleInfo(int ink, int virtual_nozzle) const;

  int CCMN_ConvertInputInkIndex(uint8_t color) const;
  uint8_t CCMN_ConvertColorCode(int ink) const { return ColorOf(ink, 0, 0); }
  // Rasters from the colour's first nozzle to this one.
  int32_t CCMN_ConvertVirtualNozzleOffset(ScheduleObject& schedule, const RealNozzle& nozzle) const;

 private:
  struct Ink {
    SearchArea search;
    int32_t base_raster = 0;
    int loss_count = 0;
    int raster_count = 0;
  };
  struct Raster {
    RasterPlace place;
    int loss = 0;
    uint8_t loss_slot = 0;
    uint8_t method = kComplementNone;
    // Per stack slot.
    std::array<uint8_t, kMaxStackSlots> kinds{};
    std::array<uint8_t, kMaxStackSlots> passes{};
  };
  struct RasterPass {
    LossPattern pattern;
    uint8_t slot = 0;
  };

  size_t Index(int ink, int index) const {
    return static_cast<size_t>(ink) * m_losses_per_ink + index;
  }
  size_t PassIndex(RasterId id, int pass) const {
    return Index(id.ink, id.index) * m_max_passes + pass;
  }
  const LossRecord& LossAt(int ink, int loss) const { return m_losses[Index(ink, loss)]; }
  Raster& At(RasterId id) { return m_rasters[Index(id.ink, id.index)]; }
  const Raster& At(RasterId id) const { return m_rasters[Index(id.ink, id.index)]; }
  int SplitCount() const;
  uint8_t ColorOf(int ink, int head, int sub_column) const;

  Heap& m_heap;
  bool m_on = false;
  ComplementJob m_job;
  IRACS_IGNORE_RASTER m_ignored{};
  int m_max_passes = 0;
  int m_max_losses = 0;
  int m_losses_per_ink = 0;
  Vector<Ink> m_inks;
  Vector<LossRecord> m_losses;  // inks x losses per ink, as are the rasters
  Vector<Raster> m_rasters;
  Vector<RasterPass> m_passes;  // rasters x passes
  Vector<int32_t> m_head_positions;
  Vector<HeadInfo> m_heads;
};

}  // namespace kvcg::weave
