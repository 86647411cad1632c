// Writes the sections: LUTs, their grid, dot sizes, dithers and dither offsets.
#include "engine/slut.h"

#include <algorithm>
#include <type_traits>

#include "engine/data/error_slot.h"
#include "engine/data/sml_builder.h"
#include "platform/arithmetic.h"
#include "platform/byte_writer.h"

namespace kvcg {
namespace {

// Serialises a job's tables into one byte stream of sections, each with an id, a length, a format
// word and a body padded to four bytes. DQMCreateQRSL3Data takes the caller's data set or builds
// one, makes the dot size tables itself and hands both to a SlutWriter. CreateSlutResource then
// writes the LUTs, grid, dot sizes, dithers and offsets in that order and ends with an empty
// header. Section and PointHere share m_body, the start of the current body, so sections must not
// be nested.
constexpr int kErrNoDutyRecord = 7151;
constexpr int kErrDutyFactor = 7152;

enum SectionId : uint32_t {
  kEnd = 0,
  kLut3D = 0x10,  // plus the intent
  kLutMGZT = 0x20,
  kLut4D = 0x30,
  kGrid = 0x20001,
  kDitherDirectory = 0x40000,
  kDither = 0x40010,  // plus the dither's number
};

// The ids of an ink's sections follow from its number, 1 for the first ink here. Black shares
// matte black's; the last two inks have no names.
constexpr int kPrinterInks[] = {kInkCyan,
                                kInkMagenta,
                                kInkYellow,
                                kInkMatteBlack,
                                kInkLightCyan,
                                kInkLightMagenta,
                                kInkLightBlack,
                                kInkLightLightBlack,
                                kInkOrange,
                                kInkGreen,
                                kInkViolet,
                                kInkPhotoBlack,
                                21,
                                23};

struct InkSectionIds {
  uint32_t base;
  uint32_t step;

  // Numbers count from 1 in the order of kPrinterInks, so black and matte black both get 4, which
  // is 0x10004 with SmlResIdTable. An ink that is not listed is refused.
  uint32_t Of(int ink_code) const {
    const auto ink =
        std::ranges::find(kPrinterInks, ink_code == kInkBlack ? kInkMatteBlack : ink_code);
    Require(ink != std::end(kPrinterInks));
    return base + step * static_cast<uint32_t>(ink - kPrinterInks + 1);
  }
};
constexpr InkSectionIds SmlResIdTable = {0x10000, 1};
// The step of 0x10 leaves room for the areas: cyan has 0x40110 to 0x40112, magenta starts at
// 0x40120.
constexpr InkSectionIds DthIndexResIdTable = {0x40100, 0x10};  // plus the area
constexpr InkSectionIds DthOffResIdTable = {0x50000, 1};

constexpr uint32_t kPlainFormat = 1;
constexpr uint32_t kSmlFormat = 2;
constexpr int kPrinterAreas = 3;
constexpr int kPrinterDithers = 4;
// A flat line at 128, used for a dot size that has no line of its own.
constexpr TwoPointLine kNeutralLine = {0, 128, 255, 128};

bool IsIdentity(const LevelCurve& curve) {
  for (uint32_t level = 0; level < curve.size(); ++level) {
    // Positions are 8.8 fixed point, so level 3 must stand at 768. An empty curve counts as
    // identity too.
    if (curve[level] != level << 8) return false;
  }
  return true;
}

// The printer wants a node's inks in plain order, without padding.
void UnpackNodes(std::span<const uint32_t> words, int ink_count, uint8_t* out) {
  // The end test is for equality, so `words` must hold whole nodes; a partial one would carry the
  // pointer past the end.
  for (const uint32_t* word = words.data(); word != words.data() + words.size();) {
    int left = ink_count;
    for (; left >= 4; left -= 4, out += 4, ++word) {
      // Swaps the two middle bytes and keeps the outer ones: 0x44332211 becomes 0x44223311.
      StoreLe<uint32_t>(out,
                        (*word & 0xFF0000FF) | (*word >> 8 & 0xFF00) | (*word << 8 & 0xFF0000));
    }
    for (int ink = 0; ink < left; ++ink) *out++ = NodeInk(word, ink);
    // Steps over the partly used last word. Six inks take two words, of which 6 bytes are written
    // and 2 are padding.
    word += left > 0;
  }
}

class SlutWriter {
 public:
  SlutWriter(const JobSources& job, const DataNeeds& needs)
      : m_job(job), m_needs(needs), m_out(job.heap) {}

  Vector<uint8_t> CreateSlutResource(const QRSL2Data& data, const QRSL2SmlDataMgr& sml) {
    // The dithers of the first intent serve the whole job; only the LUTs are written per intent.
    const QRSL2DthDataMgr& dithers = data.intents[0].dither.value();
    m_out.Reserve(SizeEstimate(data, dithers));
    for (int intent = 0; intent < m_job.intent_count(); ++intent) {
      DQMGetSlutLut(data.intents[intent].lut, intent);
    }
    DQMGetSlutGrid();
    DQMGetSlutSmlFmt2(sml);
    DQMGetSlutDither(dithers);
    DQMGetSlutDitherOffset(dithers);
    // The end mark is a header alone, with id 0 and length 0, without a format word.
    DQMWriteSlutHeader(kEnd);
    return m_out.Release();
  }

 private:
  // Enough that the LUTs are not moved again once they are written.
  size_t SizeEstimate(const QRSL2Data& data, const QRSL2DthDataMgr& dithers) const {
    constexpr size_t kRoomPerInk = 8192;
    size_t size = kRoomPerInk * m_job.colors.output.count;
    for (const QRSL2IntentData& intent : data.intents) {
      // Counts the nodes in packed form, which is never less than what UnpackNodes writes: 8 bytes
      // against 6 for six inks.
      if (intent.lut.color) size += std::span(intent.lut.color->nodes).size_bytes();
    }
    for (const DthForms& dither : dithers.dithers) {
      size += std::span(dither.matrix.value().thresholds).size_bytes();
    }
    return size;
  }

  // Returns where the body starts.
  size_t DQMWriteSlutHeader(uint32_t id) { return m_out.U32(id).U32(0).size(); }

  // The length is unknown until the body is written, so it goes out as 0 and is patched
  // afterwards. It covers the format word and the padding but not the header: a body of one byte
  // gives 4 + 1 + 3 = 8.
  template <class WriteBody>
  void Section(uint32_t id, uint32_t format, WriteBody&& write_body) {
    m_body = DQMWriteSlutHeader(id);
    m_out.U32(format);
    write_body();
    m_out.PadTo(4);
    m_out.PatchLe<uint32_t>(m_body - 4, m_out.size() - m_body);
  }

  // Makes an offset field of the body point to what is written next.
  void PointHere(size_t field) { m_out.PatchLe<uint32_t>(field, m_out.size() - m_body); }

  // A toned LUT value may pass 16 bits, and is full ink then, as the engine's halftoning has it.
  // Signed values keep their 16-bit form.
  template <class Values>
  void Words(const Values& values) {
    // The pointer holds only until the buffer grows again, so all values are stored before
    // anything else is appended.
    uint8_t* out = m_out.Extend(2 * std::size(values)).data();
    for (const auto value : values) {
      // An unsigned 70000 is stored as 65535, while a signed -1 becomes 0xFFFF by plain
      // conversion.
      if constexpr (std::is_unsigned_v<decltype(value)>) {
        StoreLe<uint16_t>(std::exchange(out, out + 2), Saturate<uint16_t>(value));
      } else {
        StoreLe<uint16_t>(std::exchange(out, out + 2), value);
      }
    }
  }

  void DQMGetSlutLut(const QRSL2LutSlc& lut, int intent) {
    const int inks = DQMGetLutColorNum(m_job.colors);
    // The presence of photo data decides first; `type` only tells 4D from 3D. The intent is added
    // to the id, so a second 3D LUT gets 0x11.
    const uint32_t id = lut.mgzt ? kLutMGZT : lut.type == LutType::k4D ? kLut4D : kLut3D;
    Section(id + intent, kPlainFormat, [&] {
      m_out.U8(inks).U8(m_job.halftone.output_type).U16(m_needs.grid_count).Fill(8);
      if (lut.mgzt) return Words(lut.mgzt->data);
      const Vector<uint32_t>& nodes = lut.color.value().nodes;
      // Divides by the words per node and multiplies by the inks. A 17-point grid in three
      // dimensions has 4913 nodes; with six inks 9826 words become 29478 bytes.
      UnpackNodes(nodes, inks,
                  m_out.Extend(nodes.size() / DQMGetLutUnitSizeU32(inks) * inks).data());
    });
  }

  void DQMGetSlutGrid() {
    // For the other types the enumerator's value is itself the number of dimensions; kMGZT has to
    // be translated.
    const int dimension =
        m_needs.lut_type == LutType::kMGZT ? 1 : static_cast<int>(m_needs.lut_type);
    Section(kGrid, kPlainFormat,
            [&] { WriteGrid(DQMGetRebuildGridPos(m_needs.grid_count, dimension)); });
  }

  void WriteGrid(GridPositions grid) { m_out.U16(grid.size()).Append(grid); }

  // The rates go uncorrected: the printer applies its own identifiers, and the level index carries
  // calibration and duty.
  void DQMGetSlutSmlFmt2(const QRSL2SmlDataMgr& sml) {
    // The photo tables are ready only because DQMCreateQRSL3Data expands them before the writer
    // runs.
    const QRSL2SmlData& tables = m_needs.lut_type == LutType::kMGZT ? DQMGetSDMOrgMGZTSmlTable(sml)
                                                                    : DQMGetSDMOrgSmlTable(sml);
    const std::optional<IdCorrection> correction = FindIdCorrection(m_job, 0);
    for (int ink = 0; ink < DQMGetOutputColorNum(m_job.colors); ++ink) {
      const int code = DQMGetOutputColorCode(m_job.colors, ink);
      Section(SmlResIdTable.Of(code), kSmlFormat, [&] {
        WriteSmlFmt2(tables[ink], code, correction, DQMGetSDMSmlIndexTable(sml, code));
      });
    }
  }

  void WriteSmlFmt2(const SmlTable& table, int code, const std::optional<IdCorrection>& correction,
                    const LevelCurve& index) {
    m_out.U8(table.dot_count)
        .U8(sizeof(uint16_t))
        .U16(0)
        .U16(kFullDotRate)
        .U16(table.gradation_count);
    // Kept as a position rather than a pointer, since later writes may move the buffer. The four
    // fields here are for rates, identifier positions, lines and level index; a part that is left
    // out keeps what Fill wrote.
    const size_t offsets = m_out.size();
    m_out.Fill(16);
    for (int dot = 0; dot < table.dot_count; ++dot) m_out.U16(10 * table.dot_weights[dot]);

    // Offsets count from the format word. With three dot sizes the rates start at 4 + 8 + 16 + 6 =
    // 34.
    PointHere(offsets);
    Words(std::span(table.rates).first(table.rate_count()));
    if (correction) {
      PointHere(offsets + 4);
      WriteIdPositions(*correction, code, table.dot_count);
      PointHere(offsets + 8);
      WriteLines(correction->rates, code, table.dot_count);
    }
    if (!IsIdentity(index)) {
      PointHere(offsets + 12);
      m_out.U16(index.size()).U8(16).U8(0);
      Words(index);
    }
  }

  void WriteIdPositions(const IdCorrection& correction, int code, int dot_count) {
    const int size = correction.position_size;
    std::array<CorrectOffsets, kMaxDotSizes> dots;
    for (int dot = 0; dot < dot_count; ++dot) {
      dots[dot] = DQMGetCorrectOffset(correction.positions, code, dot, size, m_job.colors);
    }
    // Every dot size gets as many entries as the longest has, so the reader needs one count. With
    // counts 3 and 1, the second dot size is filled up with two empty values.
    const int most = std::ranges::max(dots, {}, &CorrectOffsets::count).count;
    m_out.U8(most).U8(size);
    for (const CorrectOffsets& dot : std::span(dots).first(dot_count)) {
      for (int i = 0; i < most; ++i) {
        const int position = i < dot.count ? dot.values[i] : EmptyCorrectOffset(size);
        m_out.U8(position);
        if (size == 2) m_out.U8(position >> 8);
      }
    }
    // One-byte positions can end on an odd address, and the lines that follow are 16-bit values: 2
    // + 3 x 3 = 11 bytes are padded to 12.
    m_out.PadTo(2);
  }

  void WriteLines(const RateResParser& rates, int code, int dot_count) {
    constexpr int kTwoPointForm = 1;
    m_out.U16(kTwoPointForm);
    for (int dot = 0; dot < dot_count; ++dot) {
      const TwoPointLine line = DQMGetRateData2Point(rates, code, dot).value_or(kNeutralLine);
      Words(std::array{line.x0, line.y0, line.x1, line.y1});
    }
  }

  void DQMGetSlutDither(const QRSL2DthDataMgr& dithers) {
    const int areas = DQMGetQRSL2DthAreaNum(dithers);
    // More than four dithers or three areas cannot be expressed, so this is checked before any
    // dither section is written.
    Require(areas <= kPrinterAreas && DQMGetQRSL2DthDataNum(dithers) <= kPrinterDithers);
    Section(kDitherDirectory, kPlainFormat, [&] { m_out.U8(DQMGetQRSL2DthDataNum(dithers)); });
    uint32_t id = kDither;
    // Ids follow the order of this list. The numbers written for the inks below refer to the same
    // dithers, so the order must not be changed here alone.
    for (const DthForms& dither : DQMGetQRSL2DthSingleInfoDataList(dithers)) {
      Section(id++, kPlainFormat, [&] { WriteMatrix(dither.matrix.value()); });
    }
    for (int ink = 0; ink < DQMGetOutputColorNum(m_job.colors); ++ink) {
      const uint32_t first_id = DthIndexResIdTable.Of(DQMGetOutputColorCode(m_job.colors, ink));
      for (int area = 0; area < kPrinterAreas; ++area) {
        // All three printer areas are always written. With a single area, areas 1 and 2 repeat the
        // number of area 0.
        const int number = DQMSherchQRSL2DthSingleInfoData(dithers, area < areas ? area : 0, ink);
        Section(first_id + area, kPlainFormat, [&] { m_out.U8(number); });
      }
    }
  }

  void WriteMatrix(const DthMatrix& matrix) {
    enum ShiftDirection { kVertical = 1, kHorizontal = 2 };
    m_out.U16(matrix.width).U16(matrix.height).U8(1);
    // A matrix without any shift is written as vertical with a shift of 0.
    if (matrix.h_shift == 0) {
      m_out.U8(kVertical).U16(matrix.v_shift);
    } else if (matrix.v_shift == 0) {
      m_out.U8(kHorizontal).U16(matrix.h_shift);
    }
    m_out.Fill(4);
    // Steps by `pitch` but copies `width` values, which drops the padding at the end of each row.
    for (size_t first = 0; first < matrix.thresholds.size(); first += matrix.pitch) {
      uint8_t* out = m_out.Extend(sizeof(uint16_t) * matrix.width).data();
      for (int x = 0; x < matrix.width; ++x) {
        // Takes off what the layout had added: with an addition of 2, a stored 130 goes out as
        // 128.
        StoreLe<uint16_t>(out + 2 * x,
                          matrix.thresholds[first + x] - m_needs.dither_layout.threshold_addition);
      }
    }
  }

  void DQMGetSlutDitherOffset(const QRSL2DthDataMgr& dithers) {
    for (int ink = 0; ink < DQMGetOutputColorNum(m_job.colors); ++ink) {
      // Only the first area's offsets are written; at() throws when there is no area.
      const DthOffset& offset = dithers.areas.at(0).offsets[ink];
      Section(DthOffResIdTable.Of(DQMGetOutputColorCode(m_job.colors, ink)), kPlainFormat,
              [&] { m_out.U16(offset.horizontal).U16(offset.vertical); });
    }
  }

  const JobSources& m_job;
  const DataNeeds& m_needs;
  HeapByteWriter m_out;
  size_t m_body = 0;
};

}  // namespace

SLUT DQMCreateQRSL3Data(const JobSources& job, const DataNeeds& needs, const QRSL2Data* data_set) {
  const SmlRequest request{.gradation_count = needs.gradation_count,
                           .need_lut = true,
                           .use_printer_id = false,
                           .apply_duty = HasPerInkDuty(job, kErrNoDutyRecord, kErrDutyFactor)};
  Require(needs.lut_type != LutType::kNone && needs.dither);
  // Two intents are accepted for 3D LUTs only.
  Require(job.intent_count() == 1 || needs.lut_type == LutType::k3D);

  // Declared outside the branch because data_set may point to it until the sections are written.
  QRSL2Data own;
  if (data_set == nullptr) {
    BuildLuts(own, job, needs.lut_type, needs.grid_count);
    BuildDithers(own, job, needs.dither_layout);
    data_set = &own;
  }
  // Made afresh even when the caller supplies a data set, and owned here, so the expansion below
  // changes nothing of the caller's.
  QRSL2SmlDataMgr sml = DQMCreateQRSL2SmlDataMgr(job, 0, 0, request).value();
  if (needs.lut_type == LutType::kMGZT) DQMExpandQRSL2SmlMgrMGZTDotRate(sml);
  return {SlutWriter(job, needs).CreateSlutResource(*data_set, sml)};
}

}  // namespace kvcg
