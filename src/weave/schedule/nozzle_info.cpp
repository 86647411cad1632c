// Reads the head table for one head and one ink.
#include "weave/schedule/nozzle_info.h"

#include <cstdlib>

#include "weave/schedule/schedule_object.h"

namespace kvcg::weave {
namespace {

// A request beyond the table gives a shorter or empty slice: 5 entries from 8 on in a table of 10
// give 2, and a negative start gives none.
template <class T>
Table<T> Slice(Table<T> table, int first, int count) {
  if (first < 0 || count < 1 || first >= std::ssize(table)) return {};
  return table.subspan(first, std::min<size_t>(count, table.size() - first));
}

// The joint of `lower` with the head before it, for a head whose nozzle 0 is `origin`.
HeadJoint JointOf(const Head& lower, int origin) {
  // The range moves to the numbering of the described head, while the masks are looked up from
  // nozzle 0 of `lower`, where joint_masks begins.
  return {
      {lower.joint.first - origin, lower.joint.end - origin},
      Slice<uint16_t>(lower.joint_masks, lower.joint.first - lower.offset, lower.joint.width())};
}

// As much of the correction as keeps the range on the head.
int LimitedShift(int wanted, NozzleRange range, int nozzles) {
  // On a head of 100 nozzles with a range of 3 to 90, a wanted 5 gives 3, and the range starts at
  // 0; a wanted -15 gives -10, and the range ends at 100.
  if (range.first - wanted < 0) return range.first;
  return range.end - wanted > nozzles ? range.end - nozzles : wanted;
}

}  // namespace

NozzleInfo ScheduleObject::GetNozzleInfo(int head, int ink) {
  const Schedule& built = schedule();
  const PageColors::Ink place = m_colors.InkAt(ink);
  const uint8_t code = InkCode(place.color);
  const size_t heads = m_table.heads.size();
  int64_t top_raster = m_table.head_top + m_colors.ColorOfInk(ink).offset;
  int head_shift = 0;
  if (m_kinds->NLM_IsValid()) {
    const int top_shift = m_kinds->NLM_GetHeadTopShiftAmount(code);
    // The amount wraps at the number of heads and gets its sign back afterwards: with 3 heads, -4
    // subtracts the size for 1.
    const int rasters = MLE_GetHeadOffsetSize(CyclePosition(std::abs(top_shift), heads));
    top_raster += top_shift < 0 ? -int64_t{rasters} : rasters;
    head_shift = m_kinds->NLM_GetHeadVerticalShiftAmount(code);
  }

  NozzleInfo info;
  // Wraps past the last head: with 3 heads, head 2 shifted by 2 is head 1.
  info.head = CyclePosition(int64_t{head} + head_shift, heads);
  const Head& described = m_table.heads[info.head];
  // A nozzle of the column reads the table this many entries earlier: an offset of 180, a first
  // nozzle of 4 and a shift of 3 give entry 181.
  const int table_shift = m_table.cyclic_shift + place.area_row;
  info.nozzle_count = described.nozzles;
  info.pitch = m_pitch;
  info.identifiers = described.identifiers;
  info.mask_parity = m_table.mask_parity;
  info.used_nozzles = described.used_nozzles;
  info.raster = top_raster + described.offset * built.pitch();
  info.range = PrintingNozzles(info.head, top_raster, table_shift);
  AttachNozzles(info, described.offset + info.range.first - table_shift, place.color);

  // The slices are already cut by the uncorrected range, so this renumbers the nozzles without
  // changing what they do. DescribeJoints needs the resulting head_shift and so comes after.
  if (m_correction->YDS_IsValid() && info.range.prints()) {
    info.head_shift =
        LimitedShift(m_correction->YDS_GetShiftAmount(code, head), info.range, described.nozzles);
    info.range = {info.range.first - info.head_shift, info.range.end - info.head_shift};
  }
  DescribeJoints(info);
  if (built.footer_positioning) {
    info.footer_positioning = true;
    info.footer_positioning_kind = built.footer_positioning->kind;
    info.footer_positioning_offset = built.footer_positioning->offset;
  }
  return info;
}

// The nozzles that are the head's, are in use, and stand over rasters that may be printed.
NozzleRange ScheduleObject::PrintingNozzles(int head, int64_t top_raster, int table_shift) const {
  const int64_t pitch = m_schedule->pitch();
  // Rounds up to the first nozzle at or beyond a raster: a top of 100, a pitch of 4 and raster 110
  // give (10 + 3) / 4 = 3, over raster 112. A raster above the top gives 0.
  const auto first_from = [&](int64_t raster) {
    return std::max<int64_t>((raster - top_raster + pitch - 1) / pitch, 0);
  };
  const Head& own = m_table.heads[head];
  const int own_end = own.offset + own.nozzles;
  const bool is_last = head + 1 == std::ssize(m_table.heads);
  // All limits count along the column. Neighbouring heads both keep their joint: a head starts at
  // its own joint and runs on to the end of the next head's.
  const int64_t first =
      std::max<int64_t>({first_from(m_not_print_top), own.offset, head == 0 ? 0 : own.joint.first,
                         m_table.used.first + table_shift});
  const int64_t end = std::min<int64_t>({first_from(m_not_print_end), own_end,
                                         is_last ? own_end : m_table.heads[head + 1].joint.end,
                                         m_table.used.end + table_shift});
  // The limits may cross when nothing is left between them, so this also catches a negative width.
  if (first >= end) return {};
  return {static_cast<int>(first - own.offset), static_cast<int>(end - own.offset)};
}

void ScheduleObject::DescribeJoints(NozzleInfo& info) const {
  const Head& own = m_table.heads[info.head];
  // Including the correction moves the joints by as much as the range.
  const int origin = own.offset + info.head_shift;
  if (info.head > 0) info.previous = JointOf(own, origin);
  if (info.head + 1 < std::ssize(m_table.heads)) {
    info.next = JointOf(m_table.heads[info.head + 1], origin);
  } else {
    // After the last head the joint is an empty range at the head's end, in the corrected
    // numbering.
    info.next.range = {own.nozzles - info.head_shift, own.nozzles - info.head_shift};
  }
}

void ScheduleObject::AttachNozzles(NozzleInfo& info, int table_index, int color) {
  const int count = info.range.width();
  const int array = m_halftone_arrays[color];
  info.marks = Slice<NozzleMark>(m_table.marks, table_index, count);
  info.states = Slice<uint8_t>(m_table.states, table_index, count);
  info.layers = Slice(m_halftone->LHT_GetLayerArrayOfVirtualNozzleArray(array), table_index, count);
  info.halftone_indices =
      Slice(m_halftone->LHT_GetHalftoneIndexArrayOfVirtualNozzleArray(array), table_index, count);
  // Without halftoning the states stay those of the table.
  if (!m_halftone->LHT_GetEnable()) return;

  for (int i = 0; i < count; ++i) {
    // Only a negative index disables a nozzle; a missing one reads as 0 and does not.
    const bool disabled =
        EntryOrZero(info.halftone_indices, i) < 0 ||
        (m_timing->RLS_IsValid() &&
         m_timing->RLS_JudgedDisableNozzleArea(InkCode(color), EntryOrZero(info.layers, i)));
    // Goes to an array of its own, so the table's states stay intact for the other inks. All inks
    // share that array, and a later call writes over these flags. Allocate must have been asked
    // for it.
    m_table.halftone_flags[table_index + i] = disabled ? uint8_t{kNozzleIdle} : info.states[i];
  }
  info.states = Slice<uint8_t>(m_table.halftone_flags, table_index, count);
}

}  // namespace kvcg::weave
