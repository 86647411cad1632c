// The MISC table, in which the order of the pairs matters.
#include <algorithm>
#include <optional>

#include "platform/arithmetic.h"
#include "printmode/table_values.h"

namespace kvcg {
namespace {

// Applies the pairs of the MISC table to a job's print info. ApplyMiscTable first looks up the
// three required halftone values and the weave version by key, then has MiscReader walk all pairs
// in order. The reader's methods share one cursor in the pairs: each step tests the current type,
// and only the group readers move on to take the pairs that follow. The first refused value ends
// the walk with false, and what was stored by then stays in the info. The mode settings, option
// bits and base resolution must be in place beforehand, since the walk reads them.
enum MiscElement : uint16_t {
  kInputMode = 12000,
  kHalftoneInfoVersion = 12001,
  kHalftoneBitsHigh = 12002,
  kBandTop = 12004,
  kBandBottom = 12005,
  kBandLeft = 12006,
  kBandRight = 12007,
  kWeaveMajorVersion = 12030,
  kWeaveMinorVersion = 12031,
  kNonPrintableTop = 12100,
  kLineAdvance = 12101,
  kInkWord = 12102,
  kBandCheck = 12103,
  kDryTime = 12200,
  kTrimBanner = 12210,
  kCustomMode = 12220,
  kPaperPath = 12240,
  kModeValue = 12245,
  kUserMedia = 12246,
  kUserSetting = 12250,
  kFirstFixedMechanism = 12300,
  kMechanism = 12500,
  kMechanismMinimum = 12502,
  kMechanismMaximum = 12503,
  kMechanismVersion = 12600,
  kMechanismSize = 12601,
  kFeedMode = 12602,
  kFirstDataProcSetting = 12700,
  kDotCountInks = 12800,
  kLineStep = 12850,
  kInkWeights = 12901,
  kPageGap = 13000,
  kNextPageGap = 13002,
};

// Indexed by the distance from kFirstFixedMechanism: element 12303 has index 3 and so sets
// mechanism 128.
constexpr uint16_t kFixedMechanismIds[] = {0, 1, 2, 128, 129};
constexpr int kSilentFeed = 0;
constexpr int kFastFeed = 1;

// Walks the pairs once. An element that spans several pairs leaves the cursor on its last.
class MiscReader {
 public:
  MiscReader(RscLinkResult& pairs, const PRTSTRUCT3& job, tagPRTINFOSTRUCT& info)
      : m_pairs(pairs), m_job(job), m_info(info) {}

  bool ReadAll() {
    for (m_pairs.ResetIndex(); m_pairs.IsMoreElement(); m_pairs.NextIndex()) {
      ReadLength();
      ReadSingleValue();
      // ReadGroup has to come last, because it may move the cursor and the other steps would then
      // see a different pair.
      if (!ReadCheckedValue() || !ReadGroup()) return false;
    }
    return true;
  }

 private:
  uint16_t Type() const { return m_pairs.GetCurType(); }
  uint16_t Word() const { return m_pairs.GetCurValue(); }
  int16_t Value() const { return static_cast<int16_t>(Word()); }

  // False at the end of the pairs.
  bool Advance() { return m_pairs.NextIndex() && m_pairs.IsMoreElement(); }

  // This value and the next, which must be of the next type.
  std::optional<IdValue> ReadTwo() {
    // Type and value are kept before Advance moves the cursor. A first pair of type 12200, for
    // example, must be followed by one of type 12201.
    const uint16_t type = Type();
    const uint16_t first = Word();
    if (!Advance() || Type() != type + 1) return std::nullopt;
    return IdValue{first, Word()};
  }

  // Scales from base_resolution to the given resolution: 72 at base 360 becomes 144 at 720. A
  // negative value, which includes an unset 0xFFFF, gives 0. The base must not be 0 when a length
  // applies.
  int Length(bool applies, int resolution) const {
    if (!applies || Value() < 0) return 0;
    return Saturate<int>(int64_t{Value()} * resolution / m_info.base_resolution);
  }

  void ReadLength() {
    // Top and bottom lengths count only when all sides are borderless, left and right ones with
    // either borderless option; otherwise they become 0.
    const bool all_sides = m_info.Has(ExOption::kBorderlessAllSides);
    const bool borderless = m_info.IsBorderless();
    RECT& band = m_info.HTrsc.BandInfo;
    switch (Type()) {
      // clang-format off
      case kBandTop:    band.top = Length(all_sides, m_job.src_resolution.y); break;
      case kBandBottom: band.bottom = Length(all_sides, m_job.src_resolution.y); break;
      case kBandLeft:   band.left = Length(borderless, m_job.src_resolution.x); break;
      case kBandRight:  band.right = Length(borderless, m_job.src_resolution.x); break;
      // clang-format on
      case kNonPrintableTop:
        m_info.nTMNonPrintableArea = Length(all_sides, m_job.prt_resolution.y);
        break;
      case kPageGap:
        // bPageGap is both request and result: without the request the gap stays 0, and a gap of 0
        // clears the flag, so a later pair of this type cannot set it again.
        m_info.nPageGap = m_info.bPageGap ? Value() : 0;
        m_info.bPageGap = m_info.nPageGap != 0;
        break;
      case kNextPageGap:
        m_info.nNextPageGap = TenthsOfMmToLines(Value(), m_job.src_resolution.y);
        break;
    }
  }

  void ReadSingleValue() {
    switch (Type()) {
      // clang-format off
      case kLineAdvance:      m_info.nLineAdvanceAmount = Value(); break;
      case kBandCheck:        m_info.nBandCheck = Value(); break;
      case kModeValue:        m_info.mode_value = Value(); break;
      case kUserMedia:        m_info.user_media = Value(); break;
      case kMechanismVersion: m_info.SN04_Data.version = Value(); break;
      // clang-format on
      case kFeedMode:
        // The job's options outrank the table, and silent outranks fast when both are set.
        m_info.SN04_Data.nFeedMode = m_info.Has(ExOption::kSilentFeed) ? kSilentFeed
                                     : m_info.Has(ExOption::kFastFeed) ? kFastFeed
                                                                       : Value();
        break;
    }
    // A type below the first one gives a negative difference, which turns into a huge size_t, so
    // this one comparison guards both ends.
    if (const size_t i = Type() - kFirstDataProcSetting; i < m_info.data_processing.size()) {
      m_info.data_processing[i] = static_cast<uint8_t>(Word());
    }
  }

  bool ReadCheckedValue() {
    switch (Type()) {
      case kInkWord:
        m_info.ink_word = Word();
        return Value() >= 0;
      case kMechanismSize:
        m_info.SN04_Data.wSize = Word();
        // The limit keeps later readers of the block, such as MechanismSection, within its 300
        // bytes; unset is allowed and means no size.
        return Word() == kUnset || Word() <= m_info.SN04_Data.block.size();
      case kLineStep:
        // An unset step keeps the earlier one, initially 1, while 0 or a negative step ends the
        // walk.
        if (Word() != kUnset) m_info.shLineStep = Value();
        return m_info.shLineStep >= 1;
      default:
        return true;
    }
  }

  bool ReadGroup() {
    // These rows share the table and the count with those of ReadMechanism, so both kinds stand in
    // the order of their pairs.
    if (const size_t i = Type() - kFirstFixedMechanism; i < std::size(kFixedMechanismIds)) {
      return AddRow(m_info.mechanism_sequence, m_mechanisms, {kFixedMechanismIds[i], Word()});
    }
    switch (Type()) {
      // clang-format off
      case kDryTime:      return ReadRow(m_info.dry_times, m_dry_times);
      case kUserSetting:  return ReadRow(m_info.user_settings, m_user_settings);
      case kTrimBanner:   return ReadTrimBanner();
      case kPaperPath:    return ReadPaperPath();
      case kMechanism:    return ReadMechanism();
      case kCustomMode:   return ReadByteList(m_info.custom_mode_size, m_info.custom_mode);
      case kDotCountInks: return ReadByteList(m_info.nDotCountInkNum, m_info.byDotCountInk);
      case kInkWeights:   return ReadInkWeights();
      default:            return true;
        // clang-format on
    }
  }

  template <class Row, size_t kSize>
  static bool AddRow(std::array<Row, kSize>& table, size_t& used, const Row& row) {
    if (used == kSize) return false;
    table[used++] = row;
    return true;
  }

  bool ReadRow(std::array<IdValue, tagPRTINFOSTRUCT::kTableSize>& table, size_t& used) {
    const auto row = ReadTwo();
    return row && AddRow(table, used, *row);
  }

  bool ReadTrimBanner() {
    const auto bytes = ReadTwo();
    // Two unset values leave trim_banner alone. Otherwise the low bytes join with the first on
    // top: 1 and 44 give 0x012C, or 300.
    if (bytes && (bytes->id != kUnset || bytes->value != kUnset)) {
      m_info.trim_banner = (bytes->id & 0xFF) << 8 | (bytes->value & 0xFF);
    }
    return bytes.has_value();
  }

  bool ReadPaperPath() {
    const auto path = ReadTwo();
    if (path) m_info.paper_path = {path->id, path->value};
    return path.has_value();
  }

  // Takes four pairs: id, default, minimum and maximum. A limit whose type does not match keeps
  // its default of 0 or 0xFF.
  bool ReadMechanism() {
    const auto head = ReadTwo();
    if (!head) return false;
    MechanismSetting row{head->id, head->value};
    // The next two pairs belong to it whatever their types.
    if (Advance() && Type() == kMechanismMinimum) row.minimum = Word();
    if (Advance() && Type() == kMechanismMaximum) row.maximum = Word();
    return AddRow(m_info.mechanism_sequence, m_mechanisms, row);
  }

  template <class T, size_t kSize>
  bool ReadByteList(int& count, std::array<T, kSize>& list) {
    // The current pair holds the count and the next `count` pairs hold the elements, whatever
    // their types. An unset count reads as -1 and becomes 0.
    count = std::max<int>(Value(), 0);
    if (count > std::ssize(list)) return false;
    for (T& element : std::span(list).first(count)) {
      if (!Advance()) return false;
      element = static_cast<uint8_t>(Word());
    }
    return true;
  }

  bool ReadInkWeights() {
    auto& weights = m_info.nInkAmountWeight;
    // An unset plane number of -1 gives no inks, so nothing is read here.
    const int inks = std::min<int>(m_info.ModeData.shHtOutPlaneNum, weights.size());
    for (int i = 0; i < inks * 3; ++i) {
      // The current pair is already the first weight, so the cursor moves only from the second on.
      // Four inks take 12 pairs, and the sixth, i = 5, goes to weights[1][2].
      if (i > 0 && !Advance()) return false;
      weights[i / 3][i % 3] = Value();
    }
    return true;
  }

  RscLinkResult& m_pairs;
  const PRTSTRUCT3& m_job;
  tagPRTINFOSTRUCT& m_info;
  // Rows filled so far; a new reader starts at 0 and so overwrites from the first row.
  size_t m_mechanisms = 0;
  size_t m_dry_times = 0;
  size_t m_user_settings = 0;
};

}  // namespace

int TenthsOfMmToLines(int tenths, int resolution) {
  // An inch has 254 tenths of a millimetre: 30 tenths at 720 lines per inch give 85, with the
  // fraction dropped.
  return Saturate<int>(int64_t{tenths} * resolution / 254);
}

bool ApplyMiscTable(RscLinkResult& pairs, const PRTSTRUCT3& job, tagPRTINFOSTRUCT& info) {
  HalftoneResources& halftone = info.HTrsc;
  halftone.wInputMode = pairs.GetKeyedValue(kInputMode);
  halftone.wHTInfoVer = pairs.GetKeyedValue(kHalftoneInfoVersion);
  halftone.wBitField = WordOfBytes(pairs, kHalftoneBitsHigh);
  if (halftone.wInputMode == kUnset || halftone.wHTInfoVer == kUnset ||
      halftone.wBitField == kUnset) {
    return false;
  }
  // Without a major version both numbers keep their earlier values, initially 1 and 4.
  if (const int major = SignedValue(pairs, kWeaveMajorVersion); major != -1) {
    info.weave_major_version = major;
    info.weave_minor_version = SignedValue(pairs, kWeaveMinorVersion);
  }
  return MiscReader(pairs, job, info).ReadAll();
}

}  // namespace kvcg
