/*
 * Writes the two table sections and parses their bodies back. A section is an id, the size of its
 * body, and the body, which begins with a version. The writers reserve the size, append the fields
 * and patch the size last; the parsers start at the version and read the same fields in the same
 * order, so a change to one side needs the same change on the other. Both sections share the
 * layout of the micro values and duty limits, and the duty queries find an ink by its position in
 * the ink list.
 */
#include "calibration/formats/table_sections.h"

#include "calibration/formats/block.h"
#include "platform/byte_writer.h"

namespace kvcg::calibration {
namespace {

constexpr size_t kBodySizeAt = 4;
constexpr size_t kBodyAt = 8;
constexpr size_t kSectionUnit = 4;

constexpr int kErrRCSectionCount = 2302;
constexpr int kErrRCSectionVersion = 2310;
constexpr int kErrRCSectionNoDuty = 2331;
constexpr int kErrRCSectionNoRatios = 2340;
constexpr int kErrIMSSectionVersion = 2710;
constexpr int kErrIMSSectionInks = 2711;
constexpr int kErrIMSSectionNoDuty = 2731;

HeapByteWriter BeginSection(Heap& heap, uint32_t id) {
  HeapByteWriter out(heap);
  // The 0 holds the place of the body size until EndSection knows it.
  out.U32(id).U32(0).Text(kVersion10);
  return out;
}

Vector<uint8_t> EndSection(HeapByteWriter& out) {
  // The padding is written before the size is taken, so the stored size includes it. The id and
  // the size itself are not counted: a section of 32 bytes stores 24.
  out.PadTo(kSectionUnit).PatchLe<uint32_t>(kBodySizeAt, out.size() - kBodyAt);
  return out.Release();
}

void WriteSettings(HeapByteWriter& out, const InkSettings& settings) {
  out.U8(settings.micro.base).U8(settings.micro.count).Append(settings.micro.values);
  // Only as many limits as there are inks are written, 6 bytes each. The reader gets their number
  // from the ink list, not from a count of their own.
  for (const DutyLimitInfo& duty : std::span(settings.duty).first(settings.inks.size())) {
    out.U16(duty.start).U16(duty.knee).U16(duty.limit);
  }
}

InkSettings ReadSettings(ByteReader& in, Bytes inks) {
  // The micro values are read here, ahead of the limits in the loop. Limits past the last ink stay
  // zero.
  InkSettings settings{inks, ReadMicroInfo(in), {}};
  for (size_t i = 0; i < inks.size(); ++i) settings.duty[i] = {in.U16(), in.U16(), in.U16()};
  return settings;
}

DutyLimitInfo DutyOf(const InkSettings& settings, uint8_t ink, int no_ink_code) {
  const auto position = PositionOf(ink, settings.inks);
  if (!position) throw no_ink_code;
  return settings.duty[*position];
}

}  // namespace

Vector<uint8_t> WriteRCSection(Heap& heap, const RCSection& section) {
  const HeadRatios& ratios = section.ratios;
  HeapByteWriter out = BeginSection(heap, kRCSectionId);
  out.U8(ratios.heads).U8(ratios.inks.size()).U16(section.levels.size()).U16(ratios.levels.size());
  out.U16(ratios.row_pitch).U16(ratios.table_count);
  for (const uint32_t rows : ratios.rows) out.U32(rows);
  out.Append(ratios.inks).Append(section.levels).Append(ratios.levels);
  const size_t ink_offsets_at = out.size();
  // Reserves the offsets, which can be filled in only when the place of the tables is known. The
  // loop below writes 4 bytes for each ink, so ink_offsets must have that size.
  out.Fill(ratios.ink_offsets.size());
  WriteSettings(out, section.settings);

  for (size_t i = 0; i < ratios.inks.size(); ++i) {
    // The offsets are worked out anew, since the tables' place depends on what this section puts
    // before them. They count from the start of the body: with 100 bytes written so far and tables
    // of 512 bytes, table 2 is at 100 - 8 + 1024 = 1116. Patching does not change out.size(), so
    // it marks the start of the tables for every ink.
    const size_t table = CDG_GetRCHeadResTableID(ratios, ratios.inks[i]);
    out.PatchLe<uint32_t>(ink_offsets_at + i * sizeof(uint32_t),
                          out.size() - kBodyAt + table * ratios.table_size());
  }
  return EndSection(out.Append(ratios.tables));
}

Vector<uint8_t> WriteIMSSection(Heap& heap, const InkSettings& settings) {
  HeapByteWriter out = BeginSection(heap, kIMSSectionId);
  out.U8(settings.inks.size()).Append(settings.inks);
  WriteSettings(out, settings);
  return EndSection(out);
}

RCSection CDG_RCCreateSlutParser(Bytes body) {
  ByteReader in(body);
  if (!in.Match(kVersion10)) throw kErrRCSectionVersion;
  RCSection section{};
  HeadRatios& ratios = section.ratios;
  ratios.heads = in.U8();
  const size_t inks = in.U8();
  const size_t table_levels = in.U16();
  const size_t ratio_levels = in.U16();
  // Checked before the counts are used to take any list. The number of inks also bounds the fixed
  // array of duty limits that ReadSettings fills.
  if (inks > kMaxOutputInks || table_levels > kLevels || ratio_levels > kLevels) {
    throw kErrRCSectionCount;
  }
  ratios.row_pitch = in.U16();
  ratios.table_count = in.U16();
  for (uint32_t& rows : ratios.rows) rows = in.U32();
  ratios.inks = in.Take(inks);
  section.levels = in.Take(table_levels);
  ratios.levels = in.Take(ratio_levels);
  ratios.ink_offsets = in.Take(inks, sizeof(uint32_t));
  section.settings = ReadSettings(in, ratios.inks);
  // Comes last because the tables follow the settings, and their reading relies on the counts set
  // above.
  ReadHeadRatioTables(in, ratios);
  return section;
}

DutyLimitInfo CDG_GetRCSlutDutyData(const RCSection& section, uint8_t ink) {
  return DutyOf(section.settings, ink, kErrRCSectionNoDuty);
}

Bytes CDG_GetRCSlutHeadRatio(const RCSection& section, uint8_t ink) {
  return CDG_GetRCHeadResData(section.ratios, ink, kErrRCSectionNoRatios);
}

InkSettings CDG_IMSCreateSlutParser(Bytes body) {
  ByteReader in(body);
  if (!in.Match(kVersion10)) throw kErrIMSSectionVersion;
  const size_t inks = in.U8();
  if (inks > kMaxOutputInks) throw kErrIMSSectionInks;
  // The ink list is taken before ReadSettings runs, so its reader already stands at the micro
  // values.
  return ReadSettings(in, in.Take(inks));
}

DutyLimitInfo CDG_GetIMSSlutDutyData(const InkSettings& section, uint8_t ink) {
  return DutyOf(section, ink, kErrIMSSectionNoDuty);
}

}  // namespace kvcg::calibration
