// A directory of typed tables leads from each ink to its rate, dot and double-gamma records.
#include "resource/sml_parser.h"

#include "platform/byte_reader.h"

namespace kvcg {
namespace {

constexpr std::string_view kMagic = "\xFB\x69\xF7\xDC";
constexpr uint32_t kVersion = 5;
constexpr int kInkMarker = 255;
constexpr int kDotEntrySize = 6;
constexpr int kWeightScale = 10;

enum TableType { kInks, kDotRecords, kGammaRecords, kRateRecords, kTableTypes = 6 };

struct Table {
  int count = 0;
  int entry_size = 0;
  size_t offset = 0;
};

// ReadDirectory() has to run before anything else, since ReadInk() and its helpers find every
// record through m_tables.
class SmlReader {
 public:
  SmlReader(Bytes block, const SmlResCodes& codes) : m_block(block), m_codes(codes) {}

  SmlResParser Read() {
    ByteReader header = m_block.At(4);
    if (!header.Match(kMagic)) throw m_codes.magic;
    if (header.U32() != kVersion) throw m_codes.version;
    ReadDirectory(m_block.At(header.U32()));
    const int gradation_count = header.U16();

    SmlResParser sml;
    sml.ink_count = m_tables[kInks].count;
    // The upper bound keeps the loop below inside the fixed array sml.inks.
    if (sml.ink_count < 1 || sml.ink_count > kMaxOutputInks) throw m_codes.malformed;
    for (int i = 0; i < sml.ink_count; ++i) sml.inks[i] = ReadInk(Entry(kInks, i), gradation_count);
    return sml;
  }

 private:
  void ReadDirectory(ByteReader in) {
    for (int remaining = in.U8(); remaining > 0; --remaining) {
      const int type = in.U8();
      if (type >= kTableTypes) throw m_codes.malformed;
      Table& table = m_tables[type];
      // Braces evaluate from left to right, so the count, the entry size and the place of the
      // first entry are read in that order. A type listed twice keeps its last table.
      table = {in.U8(), in.U8(), in.position()};
      in.Skip(table.count, table.entry_size);
    }
  }

  ByteReader Entry(TableType type, int index) const {
    return m_block.At(m_tables[type].offset + index * m_tables[type].entry_size);
  }

  ByteReader Record(TableType type, int index, int missing) const {
    // An index past the table and a stored offset of zero both mean that the record is missing;
    // `missing` tells the caller which kind it was.
    const uint32_t offset = index < m_tables[type].count ? Entry(type, index).U32() : 0;
    if (offset == 0) throw missing;
    return m_block.At(offset);
  }

  SmlResInk ReadInk(ByteReader entry, int gradation_count) const {
    SmlResInk ink;
    ink.code = entry.U8();
    ink.gradation_count = gradation_count;
    ByteReader header = m_block.At(entry.U32());
    if (header.position() == 0) throw m_codes.malformed;
    const int rate_index = header.U8();
    if (header.U8() != kInkMarker) throw m_codes.marker;

    // Bytes 2, 3 and 4 of the rate record give the dot record, the dot count and the gamma record,
    // and the rates begin at byte 6. Adding or dropping a read here shifts all that follow.
    ByteReader rates = Record(kRateRecords, rate_index, m_codes.no_rate_record);
    rates.Skip(2);
    ByteReader dots = Record(kDotRecords, rates.U8(), m_codes.no_dot_record);
    ink.dot_count = rates.U8();
    // Comes after dot_count is set, because ReadDots() compares it with the dot record's own
    // count.
    ReadDots(dots, ink);

    ByteReader gamma = Record(kGammaRecords, rates.U8(), m_codes.no_gamma_record);
    gamma.Skip(1);
    ink.double_gamma_0 = gamma.U16();
    ink.double_gamma_255 = gamma.U16();

    // Of each element the first two bytes are read, whatever its size.
    rates.Skip(1);
    const int count = ink.dot_count * gradation_count;
    // The last element needs just its first two bytes. With 3 dot sizes, 256 levels and 4-byte
    // elements, that is 767 * 4 + 2 = 3070 bytes.
    if (count > 0) ink.rates = rates.Take((count - 1) * ink.element_size + 2);
    return ink;
  }

  void ReadDots(ByteReader in, SmlResInk& ink) const {
    ink.element_size = in.U8();
    ink.max_value = in.U16();
    if (in.U8() != ink.dot_count || ink.dot_count > kMaxDotSizes) throw m_codes.dot_count;
    for (int dot = 0; dot < ink.dot_count; ++dot) {
      // The division drops the fraction: a stored 25 becomes 2, and -25 becomes -2.
      ink.dot_weights[dot] = in.At(in.position() + dot * kDotEntrySize).I16() / kWeightScale;
    }
  }

  ByteReader m_block;
  const SmlResCodes& m_codes;
  std::array<Table, kTableTypes> m_tables;
};

}  // namespace

const SmlResInk& SmlResParser::Find(int code) const {
  // Static, because a reference to it is returned. Its dot count of 0 makes
  // DQMGetSmlGenerateRate() answer -1 before the empty rates are touched.
  static constexpr SmlResInk kAbsent;
  for (int i = 0; i < ink_count; ++i) {
    if (inks[i].code == code) return inks[i];
  }
  return kAbsent;
}

SmlResParser DQMCreateSmlResParser(Bytes block, const SmlResCodes& codes) {
  return TruncatedAs(codes.malformed, [&] { return SmlReader(block, codes).Read(); });
}

int DQMGetSmlDotWeight(const SmlResParser& sml, int ink, int dot) {
  // Weights past the ink's own dot_count are still zero from initialisation, so the array bound is
  // the only check needed.
  return dot >= 0 && dot < kMaxDotSizes ? sml.Find(ink).dot_weights[dot] : 0;
}

int DQMGetSmlGenerateRate(const SmlResParser& sml, int ink, int dot, int level) {
  const SmlResInk& table = sml.Find(ink);
  if (dot < 0 || dot >= table.dot_count || level < 0 || level >= table.gradation_count) return -1;
  // Each dot size has a full run of levels. With 256 levels and 2-byte elements, dot size 1 at
  // level 10 stands at (256 + 10) * 2 = 532.
  return LoadLe<uint16_t>(&table.rates[(dot * table.gradation_count + level) * table.element_size]);
}

}  // namespace kvcg
