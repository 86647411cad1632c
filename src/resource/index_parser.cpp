// The index is laid out as:
//
//   //version
//   (a line that is not read)
//   column names
//   one line per print mode
//   //
//   halftone names
//   media names, continued after a closing at sign
//   document types of colour output
//   document types of monochrome output
#include "resource/index_parser.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "platform/arithmetic.h"

namespace kvcg {
namespace {

using Fields = Vector<std::string_view>;

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kSectionMark = "//";
constexpr std::string_view kContinuation = "@";

constexpr size_t kMaxVersionDigits = 15;
constexpr size_t kMaxRecordLength = 1022;
constexpr size_t kMaxMediaLength = 20478;
constexpr size_t kMaxFields = 63;
constexpr size_t kMaxMedia = 255;
constexpr size_t kMaxDocTypes = 35;

constexpr struct {
  std::string_view name;
  int IndexRow::*field;
} kNumberColumns[] = {
    {"CMM-ID", &IndexRow::cmm_id},
    {"INK-ID", &IndexRow::ink_id},
    {"cSMB-ID", &IndexRow::color_smb_id},
    {"mSMB-ID", &IndexRow::mono_smb_id},
    {"SMB-ID", &IndexRow::smb_id},
    {"bSMB-ID", &IndexRow::second_smb_id},
    {"ubec_dither", &IndexRow::ubec_dither},
    {"ubec_vinfo", &IndexRow::ubec_vinfo},
    {"H-RES", &IndexRow::h_resolution},
    {"V-RES", &IndexRow::v_resolution},
    {"subType", &IndexRow::sub_type},
    {"OUT_BIT", &IndexRow::out_bit},
    {"cDbG0", &IndexRow::color_double_gamma_0},
    {"cDbG255", &IndexRow::color_double_gamma_255},
    {"mDbg0", &IndexRow::mono_double_gamma_0},
    {"mDbg255", &IndexRow::mono_double_gamma_255},
};

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// -1 unless the field is all digits.
int AtoI(std::string_view field) {
  return !field.empty() && std::ranges::all_of(field, IsDigit) ? LeadingNumber(field) : -1;
}

int Position(const Fields& names, std::string_view name) {
  const auto found = std::ranges::find(names, name);
  return found != names.end() ? static_cast<int>(found - names.begin()) : -1;
}

// Empty for a column that the index or the row lacks.
std::string_view FieldAt(const Fields& fields, int column) {
  return column >= 0 && column < std::ssize(fields) ? fields[column] : "";
}

IndexText ShortText(std::string_view field) {
  IndexText text{};
  if (field.size() < text.size()) std::ranges::copy(field, text.begin());
  return text;
}

// Appends the fields of a line, and returns its length with single blanks between them.
size_t GetFields(std::string_view line, Fields& fields) {
  size_t length = 0;
  for (auto next = line.begin(); next != line.end();) {
    const auto first = std::find_if_not(next, line.end(), IsBlank);
    next = std::find_if(first, line.end(), IsBlank);
    if (first == next) break;
    length += (length != 0) + fields.emplace_back(first, next).size();
  }
  if (length != 0 && fields.back().size() > 1 && fields.back().ends_with(kContinuation)) {
    fields.back().remove_suffix(1);
    fields.push_back(kContinuation);
  }
  return length;
}

// A list in which a name stands for its number.
struct NameList {
  Fields names;
  int first_number = 0;

  int NumberOf(std::string_view name) const {
    const int position = Position(names, name);
    return position < 0 ? -1 : Saturate<int>(int64_t{first_number} + position);
  }
};

class IndexReader {
 public:
  IndexReader(std::string_view text, const IndexRules& rules, Heap& heap)
      : m_rules(rules), m_heap(heap), m_lines(heap) {
    SplitLines(text.substr(0, text.find('\0')));
  }

  IndexResParser Read() {
    const size_t header = FindSection(0);
    const std::string_view version = m_lines[header].substr(kSectionMark.size());
    Check(version.substr(0, version.find_first_not_of(kDigits)).size() <= kMaxVersionDigits);
    const Fields columns = ReadRecord(header + 2, kMaxFields, m_rules.too_many_fields);
    const size_t first_row = header + 3;
    const size_t lists = FindSection(first_row);

    size_t line = lists + 1;
    const NameList halftones{ReadRecord(line++, kMaxFields, m_rules.too_many_fields)};
    const NameList media = ReadMedia(line);
    const NameList color_types{ReadRecord(line++, kMaxDocTypes, m_rules.too_many_doc_types)};
    const NameList mono_types{ReadRecord(line++, kMaxDocTypes, m_rules.too_many_doc_types)};

    std::array<int, std::size(kNumberColumns)> number_at;
    std::ranges::transform(kNumberColumns, number_at.begin(),
                           [&](const auto& column) { return Position(columns, column.name); });
    const int ink_set_at = Position(columns, "ink_set");
    const int micro_at = Position(columns, "Micro");
    const int halftone_at = Position(columns, "Halftone");
    const int media_at = Position(columns, "media");
    const int doc_type_at = Position(columns, "DocType");

    IndexResParser index{Vector<IndexRow>(lists - first_row, m_heap)};
    line = first_row;
    for (IndexRow& row : index.rows) {
      const Fields fields = ReadRecord(line++, kMaxFields, m_rules.too_many_fields);
      for (size_t i = 0; i < number_at.size(); ++i) {
        row.*kNumberColumns[i].field = AtoI(FieldAt(fields, number_at[i]));
      }
      row.ink_set = ShortText(FieldAt(fields, ink_set_at));
      row.micro = ShortText(FieldAt(fields, micro_at));
      row.halftone = halftones.NumberOf(FieldAt(fields, halftone_at));
      row.media = media.NumberOf(FieldAt(fields, media_at));
      row.color_doc_type = color_types.NumberOf(FieldAt(fields, doc_type_at));
      row.mono_doc_type = mono_types.NumberOf(FieldAt(fields, doc_type_at));
    }
    return index;
  }

 private:
  void Check(bool condition) const {
    if (!condition) throw m_rules.malformed;
  }

  void SplitLines(std::string_view text) {
    while (true) {
      const size_t end = std::min(text.find('\r'), text.size());
      Check(m_lines.emplace_back(text.substr(0, end)).find('\n') == text.npos);
      if (end == text.size()) return;
      Check(text.substr(end).starts_with(kLineEnd));
      if (std::ssize(m_lines) > m_rules.max_line_ends) throw m_rules.too_many_lines;
      text.remove_prefix(end + kLineEnd.size());
    }
  }

  std::string_view Line(size_t number) const {
    Check(number < m_lines.size());
    return m_lines[number];
  }

  size_t FindSection(size_t line) const {
    while (!Line(line).starts_with(kSectionMark)) ++line;
    return line;
  }

  Fields ReadRecord(size_t line, size_t max_fields, int too_many) const {
    Fields fields(m_heap);
    fields.reserve(max_fields);
    Check(GetFields(Line(line), fields) <= kMaxRecordLength);
    if (fields.size() > max_fields) throw too_many;
    return fields;
  }

  // Leaves `line` behind the list.
  NameList ReadMedia(size_t& line) const {
    Fields names(m_heap);
    size_t length = 0;
    while (true) {
      const size_t added = GetFields(Line(line++), names);
      Check((length += added) <= kMaxMediaLength);
      if (added == 0 || names.back() != kContinuation) break;
      names.pop_back();
    }
    if (names.size() > kMaxMedia) throw m_rules.too_many_media;

    const int first_number = std::max(AtoI(FieldAt(names, 0)), 0);
    if (first_number > 0) names.erase(names.begin());
    return {std::move(names), first_number};
  }

  const IndexRules& m_rules;
  Heap& m_heap;
  Fields m_lines;
};

bool Matches(const IndexRow& row, const PrintModeKey& key) {
  return row.media == key.media_type && row.sub_type == key.cm_sub_type &&
         row.halftone == key.ht_type && row.h_resolution == key.h_resolution &&
         row.v_resolution == key.v_resolution && row.out_bit == key.bit_per_color &&
         (key.output_type != 0 ? row.color_doc_type : row.mono_doc_type) == key.intent_type;
}

}  // namespace

IndexResParser DQMCreateIndexResParser(Bytes text, const IndexRules& rules, Heap& heap) {
  return IndexReader(AsText(text), rules, heap).Read();
}

int DQMCountMatchedMode(const IndexResParser& index, const PrintModeKey& key) {
  return static_cast<int>(
      std::ranges::count_if(index.rows, [&](const IndexRow& row) { return Matches(row, key); }));
}

IndexMatch DQMSearchPrintMode(const IndexResParser& index, const PrintModeKey& key, int n) {
  if (n < 1) return {nullptr, 0};
  for (const IndexRow& row : index.rows) {
    if (Matches(row, key) && --n == 0) return {&row, key.output_type};
  }
  return {nullptr, key.output_type};
}

int DQMGetIndexData(const IndexMatch& match, IndexItem item) {
  if (match.row == nullptr) return -1;
  const IndexRow& row = *match.row;
  const bool color = match.output_type != 0;
  switch (item) {
    case IndexItem::kLut:
      return row.cmm_id;
    case IndexItem::kRate:
      return row.ink_id;
    case IndexItem::kSml:
      if (row.smb_id > 0) return row.smb_id;
      return color ? row.color_smb_id : row.mono_smb_id;
    case IndexItem::kSecondSml:
      return row.second_smb_id > 0 ? row.second_smb_id : -1;
    case IndexItem::kDither:
      return row.ubec_dither;
    case IndexItem::kDitherOffset:
      return row.ubec_vinfo;
    case IndexItem::kBlackInk:
      return LeadingNumber(row.ink_set.data());
    case IndexItem::kDoubleGamma0:
      return color ? row.color_double_gamma_0 : row.mono_double_gamma_0;
    case IndexItem::kDoubleGamma255:
      return color ? row.color_double_gamma_255 : row.mono_double_gamma_255;
    default:
      return -1;
  }
}

std::string_view DQMGetIndexString(const IndexMatch& match, IndexItem item) {
  if (match.row != nullptr && item == IndexItem::kInkSet) return match.row->ink_set.data();
  if (match.row != nullptr && item == IndexItem::kMicro) return match.row->micro.data();
  return "";
}

int LeadingNumber(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
  if (text.starts_with('+')) text.remove_prefix(1);
  int number = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), number).ec ==
      std::errc::result_out_of_range) {
    return text.starts_with('-') ? INT_MIN : INT_MAX;
  }
  return number;
}

}  // namespace kvcg
