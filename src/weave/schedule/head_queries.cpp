// What the schedule object answers about heads, nozzles and colours.
#include "platform/arithmetic.h"
#include "weave/schedule/schedule_object.h"

namespace kvcg::weave {
namespace {

constexpr int kErrLaterPass = 8038;
constexpr uint8_t kNoInk = 255;

}  // namespace

HeadRange ScheduleObject::UsedHeads(int ink) const {
  if (m_kinds->NLM_IsValid()) return m_kinds->NLM_GetUseHeadRange(InkCode(ink));
  return {0, MLE_GetHeadNum() - 1};
}

HeadInfo ScheduleObject::MLE_GetHeadInfo(int ink, int head) {
  const NozzleInfo info = GetNozzleInfo(head, ink);
  return {m_table.HeadAt(head).offset + info.head_shift, info};
}

std::optional<HeadPosition> ScheduleObject::MLE_GetHeadPosAfterPass(int32_t passes_ahead) {
  const int64_t pass = m_pass + passes_ahead;
  if (pass >= passes().total()) return std::nullopt;
  const int32_t raster = EnterPass(pass, kErrLaterPass);
  const int64_t first_head = MLE_GetHeadOffsetSize(UsedHeads(m_colors.largest_reach_ink).first);
  return HeadPosition{raster, Saturate<int32_t>(m_table.head_top),
                      Saturate<int32_t>(raster + first_head), m_table.heads};
}

int32_t ScheduleObject::MLE_GetNozzleEndPosition(int ink) {
  const HeadRange used = UsedHeads(ink);
  const Head last_head = m_table.HeadAt(used.last);
  for (int head = used.last; head >= used.first; --head) {
    const NozzleRange range = GetNozzleInfo(head, ink).range;
    if (!range.prints()) continue;
    const int end = std::min(m_table.HeadAt(head).offset + range.end + m_colors.InkAt(ink).area_row,
                             last_head.offset + last_head.nozzles);
    return Saturate<int32_t>((end - 1) * schedule().pitch() + m_raster + MLE_GetOffsetNozzle(ink));
  }
  return -1;
}

int ScheduleObject::MLE_GetNozzleNum(int head, int divisor) const {
  return divisor == 0 ? 0 : m_table.HeadAt(head).nozzles / divisor;
}

int ScheduleObject::MLE_GetNozzleMax() const {
  return std::ranges::max(m_table.heads, {}, &Head::nozzles).nozzles;
}

int32_t ScheduleObject::MLE_GetHeadOffsetSize(int head) const {
  return m_pitch * m_table.HeadAt(head).offset;
}

int ScheduleObject::MLE_GetNormalMaxFeed() const {
  if (!m_schedule) return 0;
  int largest = 0;
  for (const int feed : m_schedule->First(kBody)->feeds) largest = std::max(largest, feed);
  return largest;
}

int32_t ScheduleObject::MLE_GetHeadheight() const {
  const ColorRows color_rows = rows();
  int highest = 0;
  int lowest = 0;
  for (int color = 0; color < std::ssize(m_data.colors); ++color) {
    const int offset = color_rows.SlantShare(color) - color_rows.GetColorOffset(color);
    highest = std::max(highest, offset);
    lowest = std::min(lowest, offset);
  }
  const int64_t pitch = m_data.FirstMode().pitch;
  return Saturate<int32_t>(highest - lowest + (m_table.column_length() - 1) * pitch + 1);
}

int ScheduleObject::MLE_GetNozzleOffsetQRSL(uint8_t color) const {
  return rows().GetColorOffset(IndexOf(m_data.colors, color));
}

Vector<uint8_t> ScheduleObject::MLE_GetQRSLColorCode() const {
  const bool by_area = !m_data.areas.empty();
  const Bytes listed = by_area ? m_data.areas.inks : m_data.colors;
  Vector<uint8_t> codes = MakeTable<uint8_t>(m_heap, listed.size(), kErrScheduleMemory);
  std::ranges::copy(listed, codes.begin());
  if (by_area) std::erase(codes, kNoInk);
  return codes;
}

int ScheduleObject::MLE_GetUNDIndex(int32_t raster) const {
  const Table<int16_t> area_rows = m_data.areas.rows;
  int area = 0;
  while (area + 1 < std::ssize(area_rows) && area_rows[area + 1] <= raster) ++area;
  return area;
}

void ScheduleObject::MLE_SetCorrectionArrayOfColorPosOffset(const IRACS_YDS_COLOR& corrections) {
  const Bytes colors = m_data.colors.first(std::min<size_t>(m_data.colors.size(), IRACD_MAX_INKS));
  std::array<int16_t, IRACD_MAX_INKS> rasters{};
  int highest_row = INT32_MAX;
  for (size_t color = 0; color < colors.size(); ++color) {
    for (int i = 0; i < corrections.count; ++i) {
      if (corrections.colors[i] != colors[color] || corrections.divisors[i] == 0) continue;
      const int64_t dots = int64_t{corrections.values[i]} * m_data.vertical_resolution;
      rasters[color] = Saturate<int16_t>(RoundTenths(dots * 10 / corrections.divisors[i]));
    }
    highest_row = std::min(highest_row, m_data.color_offsets[color] + rasters[color]);
  }
  const std::span<int16_t> offsets = std::span(rasters).first(colors.size());
  for (int16_t& offset : offsets) offset = Saturate<int16_t>(offset - highest_row);
  m_correction->YDS_SetCorrectionArrayOfColorPosOffset(colors, offsets);
}

void ScheduleObject::MLE_StackedHTSetUseInk(Bytes ink_codes) {
  m_halftone->LHT_SetColumnInk(m_data.colors);
  m_halftone->LHT_SetUseInk(ink_codes);
}

}  // namespace kvcg::weave
