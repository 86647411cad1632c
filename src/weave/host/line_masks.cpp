/*
 * Thins out the dots of a raster line where several nozzles share the work, by ANDing the line
 * with mask bytes. For one plane and nozzle, LineMasker::Apply looks up at most two masks, one for
 * overlapping passes and one for the joint between heads, each as a row plus a starting byte.
 * ICM_SetReadingPositionPOLMaskInfo has to run before Apply for each column and pass, because it
 * stores the shifts that the pattern lookups read.
 */
#include "weave/host/line_masks.h"

namespace kvcg::weave {

// A row of one byte is a constant for the whole line, and its offset is ignored. `target` may be
// `source` itself, since each byte depends only on the one at its own index. A longer row needs an
// offset within it.
void PMM_Masking_RasterData_pol(Bytes source, const MaskSlot& mask, MutableBytes target) {
  if (mask.row.size() == 1) {
    std::ranges::transform(source, target.begin(),
                           [word = mask.row[0]](uint8_t dots) { return dots & word; });
    return;
  }
  Bytes row = mask.row.subspan(mask.offset);
  // Only the first run starts at the offset; later runs use the full row. With 4 mask bytes,
  // offset 3 and 6 source bytes, the runs are 1, 4 and 1.
  for (size_t done = 0; done < source.size(); row = mask.row) {
    const size_t count = std::min(row.size(), source.size() - done);
    for (size_t i = 0; i < count; ++i) target[done + i] = source[done + i] & row[i];
    done += count;
  }
}

void PMM_Masking_RasterData_polpol(Bytes source, const MaskSlot& first, const MaskSlot& second,
                                   MutableBytes target) {
  PMM_Masking_RasterData_pol(source, first, target);
  // Works in place on the first result, so a dot survives only if both masks keep it.
  PMM_Masking_RasterData_pol(target, second, target);
}

void LineMasker::ICM_SetReadingPositionPOLMaskInfo(const OverlapPassNumbers& numbers, int column) {
  // A pass without a number has no nozzle that reads that mask.
  m_column_shift = m_masks.ReadingShift(column, 0);
  m_pass_shifts = {numbers.first ? m_masks.ReadingShift(column, *numbers.first) : m_column_shift,
                   numbers.second ? m_masks.ReadingShift(column, *numbers.second) : m_column_shift};
}

// Returns `line` itself when no mask applies, otherwise a view of `work`. `work` must hold at
// least line.size() bytes and stay unchanged while the result is in use.
Bytes LineMasker::Apply(Bytes line, const NozzleInfo& info, int plane, int nozzle,
                        MutableBytes work) const {
  const std::optional<MaskSlot> overlap = ICM_SetMaskInfo(info, plane, nozzle);
  const std::optional<MaskSlot> joint = ICM_SetMaskInfoToHeadConnection(info, plane, nozzle);
  if (!overlap && !joint) return line;
  const MutableBytes masked = work.first(line.size());
  if (overlap && joint) {
    PMM_Masking_RasterData_polpol(line, *overlap, *joint, masked);
  } else {
    PMM_Masking_RasterData_pol(line, overlap ? *overlap : *joint, masked);
  }
  return masked;
}

std::optional<MaskSlot> LineMasker::ICM_SetMaskInfo(const NozzleInfo& info, int plane,
                                                    int nozzle) const {
  const NozzleMark mark = info.MarkOf(nozzle);
  const MaskEntry* entry = m_masks.EntryAt(mark.mask, plane);
  switch (info.StateOf(nozzle)) {
    case kNozzleFirstMask:
      return OverlapSlot(entry, kFirstHalf, mark.position, info);
    case kNozzleSecondMask:
      return OverlapSlot(entry, kSecondHalf, mark.position, info);
    case kNozzleCovered:
      return WordSlot(info.identifiers.first == info.identifiers.second ? kFirstHalf : kSecondHalf);
    case kNozzleSwitchingFirstMask:
      return SwitchingSlot(entry, kFirstHalf, mark.position);
    case kNozzleSwitchingSecondMask:
      return SwitchingSlot(entry, kSecondHalf, mark.position);
    default:
      return std::nullopt;
  }
}

// No result means that the line is not masked by overlap. For a word by parity `half` plays no
// part: the parity in `info` picks the word.
std::optional<MaskSlot> LineMasker::OverlapSlot(const MaskEntry* entry, MaskHalf half, int position,
                                                const NozzleInfo& info) const {
  if (entry == nullptr) return std::nullopt;
  if (PMM_CheckKindPOLMaskPatternExists(entry->set->kind)) {
    return PatternSlot(*entry, half, entry->AlignedRow(half, position, info.used_nozzles),
                       m_pass_shifts[half]);
  }
  if (entry->Is(kMaskWordByParity)) {
    return WordSlot(info.mask_parity == 0 ? kFirstHalf : kSecondHalf);
  }
  if (entry->Is(kMaskWordByArea)) return WordSlot(half);
  return std::nullopt;
}

MaskSlot LineMasker::SwitchingSlot(const MaskEntry* entry, MaskHalf half, int position) const {
  // Unlike OverlapSlot, a missing entry still gives a word, so a switching nozzle never prints
  // unmasked.
  if (entry == nullptr || !entry->Is(kMaskComputed)) return WordSlot(half);
  return PatternSlot(*entry, half, position, m_pass_shifts[half]);
}

std::optional<MaskSlot> LineMasker::ICM_SetMaskInfoToHeadConnection(const NozzleInfo& info,
                                                                    int plane, int nozzle) const {
  const HeadJoint* joint = info.JointAt(nozzle);
  const MaskEntry* entry =
      joint != nullptr ? m_masks.EntryAt(joint->MaskOf(nozzle), plane) : nullptr;
  if (entry == nullptr) return std::nullopt;
  // Compares addresses, so JointAt has to return a pointer into `info`, not to a copy.
  const MaskHalf half = joint == &info.previous ? kFirstHalf : kSecondHalf;
  if (PMM_CheckKindPOLMaskPatternExists(entry->set->kind)) {
    // Both heads print in the same pass, so they read with the same shift.
    return PatternSlot(*entry, half, nozzle - joint->range.first, m_pass_shifts[kFirstHalf]);
  }
  if (entry->Is(kMaskWord)) return WordSlot(half);
  return std::nullopt;
}

MaskSlot LineMasker::PatternSlot(const MaskEntry& entry, MaskHalf half, int64_t position,
                                 int pass_shift) const {
  const MaskPattern& pattern = entry.pattern;
  if (pattern.rows == 0) return WordSlot(half);
  // Neighbouring nozzles share a row: with 2 per row and 8 rows, position 17 gives 8, which wraps
  // to row 0.
  const int row = CyclePosition(position / m_image.nozzles_per_row, pattern.rows);
  // The shift by pass wins if an entry has both flags.
  const int shift = entry.Is(kMaskShiftByPass)     ? pass_shift
                    : entry.Is(kMaskShiftByColumn) ? m_column_shift
                                                   : 0;
  return {pattern.Row(half, m_image.variant, row),
          (m_image.first_byte + shift) % pattern.row_length};
}

}  // namespace kvcg::weave
