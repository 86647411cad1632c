/*
 * Encodes printer commands as bytes. A method names its command and lists the fields; Extended,
 * Remote, Raster and RasterData put the matching header and length in front and pass it all to
 * Write, which measures the fields, checks them against the buffer and stores them one after
 * another. The result is a view of the converter's buffer, so the next command overwrites it and
 * the caller must send or copy it first. Parameters that Require refuses throw
 * kErrIllegalParameter, while a few methods return no bytes for a value they cannot express.
 */
#include "commands/command_encoder.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "platform/arithmetic.h"
#include "platform/byte_writer.h"
#include "platform/error_codes.h"

namespace kvcg {
namespace {

using namespace std::string_view_literals;

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kGs = 0x1D;
constexpr int kFineUnit = 1440;

void Require(bool holds) {
  if (!holds) throw kErrIllegalParameter;
}

// A command is written as a list of fields. A plain number is one byte; the others follow.

template <std::integral T, void (*kStore)(uint8_t*, uint64_t)>
struct Number : std::array<uint8_t, sizeof(T)> {
  // Le16(0x1234) holds 34 12 and Be16(0x1234) holds 12 34. Bits above the width of T have no place
  // in the array, so the caller must pass a value that fits.
  explicit Number(uint64_t value) { kStore(this->data(), value); }
};
using Le16 = Number<uint16_t, StoreLe<uint16_t>>;
using Le32 = Number<uint32_t, StoreLe<uint32_t>>;
using Be16 = Number<uint16_t, StoreBe<uint16_t>>;
using Be32 = Number<uint32_t, StoreBe<uint32_t>>;

// Bytes followed by zeros up to a fixed width.
struct Padded {
  Bytes bytes;
  // Put refuses more bytes than this, so nothing is cut off: at a width of 9, four bytes are
  // followed by five zeros, and ten bytes throw.
  size_t width;
};

// What opens the parameters of every "EX" command.
std::array<uint8_t, 5> Subcommand(uint8_t number) { return {0, 0, 0, 0, number}; }

std::array<uint8_t, 6> LowBytes(const ColorAdjustments& values) {
  std::array<uint8_t, 6> bytes;
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = values[i];
  return bytes;
}

// These overloads bring views, text and padded fields to one form, so that Width and Put need just
// one path for them. A Number converts to Bytes, being an array of bytes.
Padded AsField(Padded field) { return field; }
Padded AsField(Bytes bytes) { return {bytes, bytes.size()}; }
Padded AsField(std::string_view text) { return AsField(AsBytes(text)); }

template <class Field>
size_t Width(const Field& field) {
  // Any integer counts as one byte, whatever its type, and Put writes its low eight bits. A wider
  // value has to be wrapped, for example in Le16, to keep its upper bytes. A bool goes out as 0 or
  // 1.
  if constexpr (std::integral<Field>) {
    return 1;
  } else {
    return AsField(field).width;
  }
}

// Returns where the next field starts. It must advance by exactly what Width reports, because
// Write checks only the sum of the widths against the buffer.
template <class Field>
uint8_t* Put(uint8_t* out, const Field& field) {
  if constexpr (std::integral<Field>) {
    *out = static_cast<uint8_t>(field);
    return out + 1;
  } else {
    const auto [bytes, width] = AsField(field);
    // Without this check the subtraction below would wrap to a huge count of zeros. Fields before
    // this one are already in the buffer when it throws.
    Require(bytes.size() <= width);
    return std::fill_n(std::ranges::copy(bytes, out).out, width - bytes.size(), 0);
  }
}

// Two resolutions as steps of a common base.
struct Units {
  Units(int vertical_dpi, int horizontal_dpi) {
    Require(vertical_dpi > 0 && horizontal_dpi > 0);
    const int finest = std::max(vertical_dpi, horizontal_dpi);
    // If neither resolution is a multiple of 150 and both are at most 1440, the base is 1440: 720
    // by 360 gives steps of 2 and 4. Otherwise the finer resolution is the base: 600 by 300 gives
    // 600 with steps of 1 and 2.
    const bool fine_unit_serves =
        vertical_dpi % 150 != 0 && horizontal_dpi % 150 != 0 && finest <= kFineUnit;
    base = fine_unit_serves ? kFineUnit : finest;
    vertical = base / vertical_dpi;
    horizontal = base / horizontal_dpi;
  }

  int base;
  int vertical;
  int horizontal;
};

// Null for a value that the page language has no spelling for.
const char* Spelled(int value, std::initializer_list<std::pair<int, const char*>> spellings) {
  for (const auto& [known, text] : spellings) {
    if (known == value) return text;
  }
  return nullptr;
}

}  // namespace

template <class... Fields>
Bytes CPCommandConv::Write(const Fields&... fields) {
  // Measuring comes before writing, so a command too long for the buffer is refused before a byte
  // of the last one is overwritten. The fold below runs left to right, which keeps the fields in
  // argument order.
  const size_t length = (Width(fields) + ...);
  Require(length <= kCapacity);
  uint8_t* out = m_buffer.data();
  ((out = Put(out, fields)), ...);
  return Bytes(m_buffer).first(length);
}

// The length covers the parameters only, not the escape byte, the bracket, the letter or itself:
// SetUnit(5) becomes 1B 28 55 01 00 05. The fold has no starting value, so a command without
// parameters does not compile.
template <class... Fields>
Bytes CPCommandConv::Extended(char letter, const Fields&... fields) {
  return Write(kEsc, '(', letter, Le16((Width(fields) + ...)), fields...);
}

// Name, 16-bit length and parameters, with no escape byte in front. The 0 in the fold admits
// commands without parameters, such as LoadDefault, which is 4C 44 00 00.
template <class... Fields>
Bytes CPCommandConv::Remote(std::string_view name, const Fields&... fields) {
  return Write(name, Le16((Width(fields) + ... + 0)), fields...);
}

// The 32-bit length stands before the name and does not count it: PR_StartPage is 1B 70, four zero
// bytes, then the letters sttp.
template <class... Fields>
Bytes CPCommandConv::Raster(char command_class, std::string_view name, const Fields&... fields) {
  return Write(kEsc, command_class, Le32((Width(fields) + ... + 0)), name, fields...);
}

// For a header whose data the caller sends right after it. `data_size` is added to the length but
// no data is written, so exactly that many bytes must follow, or the printer loses its place in
// the stream.
template <class... Fields>
Bytes CPCommandConv::RasterData(std::string_view name, uint32_t data_size,
                                const Fields&... fields) {
  return Write(kEsc, 'd', Le32((Width(fields) + ... + data_size)), name, fields...);
}

template <class... Values>
Bytes CPCommandConv::Formatted(const char* format, Values... values) {
  return Bytes(m_buffer).first(WriteQPage(m_buffer, format, values...));
}

uint8_t CPCommandConv::PlaneToColor(int plane) {
  // Planes 4 and 5 have codes with a low byte of 1, which a single byte cannot carry: 0x0201 would
  // become 2, the same as plane 0. They need the 16-bit code and SelectColorLt.
  Require(plane < 4);
  return PlaneToWColor(plane) >> 8;
}

uint16_t CPCommandConv::PlaneToWColor(int plane) {
  constexpr std::array<uint16_t, 6> kColors = {0x0200, 0x0100, 0x0400, 0x0000, 0x0201, 0x0101};
  Require(plane >= 0 && plane < std::ssize(kColors));
  return kColors[plane];
}

// Control bytes and short escape commands.

Bytes CPCommandConv::ResetPrinter() { return Write(kEsc, '@'); }
Bytes CPCommandConv::SelectUnidir(uint8_t unidirectional) {
  return Write(kEsc, 'U', unidirectional);
}
Bytes CPCommandConv::SelectBin(uint8_t bin) { return Write(kEsc, 0x19, bin); }
Bytes CPCommandConv::SelectColor(uint8_t color) { return Write(kEsc, 'r', color); }
Bytes CPCommandConv::SetLineAdvanceAmount(uint8_t amount) { return Write(kEsc, '+', amount); }
Bytes CPCommandConv::ForcePrint() { return Write(kEsc, 0x06); }
Bytes CPCommandConv::SetAbsHPos(uint16_t position) { return Write(kEsc, '$', Le16(position)); }
Bytes CPCommandConv::SetRelHPos(uint16_t distance) { return Write(kEsc, '\\', Le16(distance)); }
Bytes CPCommandConv::PrintRasterGraphics(uint8_t compression, uint8_t v_density, uint8_t h_density,
                                         uint8_t lines, uint16_t dots) {
  return Write(kEsc, '.', compression, v_density, h_density, lines, Le16(dots));
}
Bytes CPCommandConv::CarriageReturn() { return Write('\r'); }
Bytes CPCommandConv::FormFeed() { return Write('\f'); }
Bytes CPCommandConv::LineFeed() { return Write('\n'); }
Bytes CPCommandConv::SendESC() { return Write(kEsc); }
// The field has no bytes of its own, only padding. A count above kCapacity throws, so longer runs
// have to be sent in pieces, and a count of 0 gives no bytes.
Bytes CPCommandConv::SendBlank(size_t count) { return Write(Padded{{}, count}); }

// Extended escape commands of language 2.

Bytes CPCommandConv::SetUnit(uint8_t unit) { return Extended('U', unit); }
// The vertical step goes out twice and the base last: 720 by 360 gives the parameters 02 02 04 A0
// 05.
Bytes CPCommandConv::SetUnitEx(int vertical_dpi, int horizontal_dpi) {
  const Units units(vertical_dpi, horizontal_dpi);
  return Extended('U', units.vertical, units.vertical, units.horizontal, Le16(units.base));
}
Bytes CPCommandConv::SetImageResolution(int vertical_dpi, int horizontal_dpi) {
  const Units units(vertical_dpi, horizontal_dpi);
  return Extended('D', Le16(units.base), units.vertical, units.horizontal);
}
Bytes CPCommandConv::SetDataProcSetting(Bytes settings) {
  return Extended('A', Padded{settings, 9});
}
Bytes CPCommandConv::SelectPrinterMW(uint8_t mode) { return Extended('i', mode); }
Bytes CPCommandConv::SelectPrinterMWEx(uint8_t n1, uint8_t n2, uint8_t n3) {
  return Extended('i', n1, n2, n3);
}
Bytes CPCommandConv::SelectDotsize(uint16_t size) { return Extended('e', 0, size); }
Bytes CPCommandConv::SelectDotsizeEx(uint16_t size) { return SelectDotsize(size); }
Bytes CPCommandConv::SelectBlackPrintMode(uint8_t mode) { return Extended('K', 1, mode); }
Bytes CPCommandConv::SelectDriverColorSetting(uint8_t setting) { return Extended('K', 2, setting); }
Bytes CPCommandConv::SelectMonoMode(uint16_t mode) { return Extended('K', 0, mode); }
Bytes CPCommandConv::SetPageLength(uint16_t length) { return Extended('C', Le16(length)); }
// Shares its letter with SetPageLength; the length field, 4 here and 2 there, tells them apart.
// SetPageFormat and SetRelVPos have wider forms of the same kind.
Bytes CPCommandConv::SetPageLengthEx(uint32_t length) { return Extended('C', Le32(length)); }
Bytes CPCommandConv::SetPageFormat(uint16_t top, uint16_t bottom) {
  return Extended('c', Le16(top), Le16(bottom));
}
Bytes CPCommandConv::SetPageFormatEx(uint32_t top, uint32_t bottom) {
  return Extended('c', Le32(top), Le32(bottom));
}
Bytes CPCommandConv::SetPaperDimension(uint32_t width, uint32_t length) {
  return Extended('S', Le32(width), Le32(length));
}
// Sends the unit along with the distance, so the distance is in steps of 1440 to the inch,
// whatever unit was set before.
Bytes CPCommandConv::SetRelFineHPos(uint16_t distance) {
  return Extended('\\', Le16(kFineUnit), Le16(distance));
}
Bytes CPCommandConv::SetAbsVPos(uint16_t position) { return Extended('V', Le16(position)); }
Bytes CPCommandConv::SetRelVPos(uint16_t distance) { return Extended('v', Le16(distance)); }
Bytes CPCommandConv::SetRelVPosV2(uint32_t distance) { return Extended('v', Le32(distance)); }
Bytes CPCommandConv::SetRelVPosV3(uint32_t distance) { return Extended('v', Le32(distance), 1); }
Bytes CPCommandConv::SetIRACUnitV2(uint32_t unit) { return Extended('m', Le32(unit)); }
Bytes CPCommandConv::SelectColorLt(uint16_t color) { return Extended('r', Le16(color)); }
Bytes CPCommandConv::SetGraphicsMode() { return Extended('G', 1); }
Bytes CPCommandConv::SelectPrintSpeed(uint8_t speed) { return Extended('s', speed); }
Bytes CPCommandConv::SetNextPage(uint8_t pages) { return Extended('j', pages); }
Bytes CPCommandConv::SetOverprint(uint8_t count) { return Extended('E', 0, count); }

// Mode switches.

Bytes CPCommandConv::SendD4OffMode() {
  return Write(0, 0, 0, kEsc, 1, "@KJL 1284.4\n@KJL     \n"sv);
}
Bytes CPCommandConv::StartRemote() { return Extended('R', 0, "REMOTE1"sv); }
Bytes CPCommandConv::EndRemote() { return Write(kEsc, 0, 0, 0); }
Bytes CPCommandConv::StartQRSL3Mode() { return Extended('R', 0, "Q3"sv); }
// The mode has no closing command of its own; it ends with a full reset, as EndQRSLRMode does too.
// Settings sent earlier have to be sent again afterwards.
Bytes CPCommandConv::EndQRSL3Mode() { return ResetPrinter(); }
Bytes CPCommandConv::StartQRSLRMode() { return Extended('R', 0, "QRSLR"sv); }
Bytes CPCommandConv::EndQRSLRMode() { return ResetPrinter(); }
Bytes CPCommandConv::StartQPageMode() { return Extended('R', 0, "PAGE"sv); }
Bytes CPCommandConv::EndQPageMode() { return Write(kEsc, 1); }

// Remote mode.

Bytes CPCommandConv::LoadDefault() { return Remote("LD"); }
Bytes CPCommandConv::JobEnd() { return Remote("JE", 0); }
Bytes CPCommandConv::SelectMechSeq_04HVer3() { return Remote("SN", 0); }
Bytes CPCommandConv::SetSimmCopyMode() { return Remote("CS", 0, 0); }
Bytes CPCommandConv::EndSimmCopyMode() { return Remote("CE", 0); }
Bytes CPCommandConv::SelectQRSL2() { return Remote("PM", 0, 0); }
Bytes CPCommandConv::SetCompKMode(uint8_t mode) { return Remote("CB", 0, mode); }
Bytes CPCommandConv::SetFeedMode(uint8_t mode) { return Remote("PI", 0, mode); }
Bytes CPCommandConv::SetNoSmearMode(uint8_t mode) { return Remote("NS", 0, mode); }
Bytes CPCommandConv::SetAutoTearOffMode(uint8_t mode) { return Remote("TO", 0, mode); }
Bytes CPCommandConv::SetPaperChkMode(uint8_t mode) { return Remote("PC", 0, mode); }
Bytes CPCommandConv::SetInkRest(uint8_t mode) { return Remote("IR", 0, mode); }
Bytes CPCommandConv::SetParaInOut(uint8_t mode) { return Remote("PN", 0, mode); }
Bytes CPCommandConv::SetDuplex(uint8_t mode) { return Remote("DP", 0, mode); }
Bytes CPCommandConv::SetNozzleCheck(uint8_t mode) { return Remote("NC", 0, mode); }
Bytes CPCommandConv::SetFineMode(uint8_t mode) { return Remote("FM", 0, mode); }
Bytes CPCommandConv::SetInk(uint8_t ink) { return Remote("IK", 0, ink); }
Bytes CPCommandConv::SetAutCutMode(uint8_t mode) { return Remote("AC", 0, mode); }
Bytes CPCommandConv::SetPaperThick(uint8_t tenths) { return Remote("PH", 0, tenths); }
Bytes CPCommandConv::SetPaperThick2(uint8_t low, uint8_t high) {
  return Remote("PH", 0, low, high);
}
Bytes CPCommandConv::SetMedia(uint8_t media) { return Remote("MT", 0, 0, media); }
// SetMechSeq and SetGapSeq are the same command with id 0 or 1. SetGapSeq(5) is the name SN
// followed by 03 00 00 01 05.
Bytes CPCommandConv::SetMechSeq(uint8_t value) { return SelectMechSeq(0, value); }
Bytes CPCommandConv::SetGapSeq(uint8_t value) { return SelectMechSeq(1, value); }
Bytes CPCommandConv::SelectMechSeq(uint8_t id, uint8_t value) { return Remote("SN", 0, id, value); }
Bytes CPCommandConv::SelectMechSeq_04H(uint8_t version, Bytes block) {
  return Remote("SN", 0, version, block);
}
Bytes CPCommandConv::SetTrimBannerMode(uint8_t first, uint8_t second) {
  return Remote("FP", 0, first, second);
}
Bytes CPCommandConv::SetPaperPathMode(uint8_t first, uint8_t second) {
  return Remote("PP", 0, first, second);
}
Bytes CPCommandConv::SetUserSetting(uint8_t id, uint8_t value) {
  return Remote("US", 0, id, value);
}
Bytes CPCommandConv::SetCopyNum(uint16_t copies) { return Remote("CG", 0, Le16(copies)); }
Bytes CPCommandConv::SetDryTime(uint8_t id, uint16_t time) {
  return Remote("DR", 0, id, Le16(time));
}
Bytes CPCommandConv::SetMediaPaperID(uint8_t media, uint8_t paper) {
  return Remote("MI", 0, 1, media, paper);
}
Bytes CPCommandConv::SetDataNum(uint16_t first, uint16_t second) {
  return Remote("DN", 0, Le16(first), Le16(second));
}
Bytes CPCommandConv::SetQmfMediaID(uint32_t id) { return Remote("MX", 0, Le32(id)); }
// The sum is written as one byte and wraps at 256, so an adjustment of 255 takes one away: 5 + 255
// goes out as 4.
Bytes CPCommandConv::SetAdjustFeed(uint8_t m1, uint16_t m2m3, uint16_t m4m5, uint8_t m1_adjust) {
  return Remote("AF", 0, m1 + m1_adjust, Le16(m2m3), Le16(m4m5));
}
Bytes CPCommandConv::SetAdjustFeedEx(uint8_t m1, uint8_t m2, uint16_t m3m4, uint16_t m5m6,
                                     uint8_t m1_adjust, uint8_t m2_adjust) {
  return Remote("AF", 0, m1 + m1_adjust, m2 + m2_adjust, Le16(m3m4), Le16(m5m6));
}
Bytes CPCommandConv::SetBannerMode(uint8_t mode) { return Remote("EX", Subcommand(0x05), mode); }
Bytes CPCommandConv::SetCutLineMode(uint8_t mode) { return Remote("EX", Subcommand(0x14), mode); }
Bytes CPCommandConv::SetOutTray(uint8_t tray) { return Remote("EX", Subcommand(0x17), tray); }
Bytes CPCommandConv::SetUserMediaNumber(uint8_t number, uint8_t kind) {
  return Remote("EX", Subcommand(0x1C), number, kind);
}
Bytes CPCommandConv::SetImageType(uint8_t type, uint8_t subtype) {
  return Remote("EX", Subcommand(0x4D), type, subtype);
}
Bytes CPCommandConv::SetPrintingModeCustom(Bytes mode) {
  return Remote("EX", Subcommand(0x1A), Padded{mode, 8});
}
Bytes CPCommandConv::SetCutPos(uint8_t first, uint8_t action, uint8_t resolution,
                               uint32_t position) {
  return Remote("CO", 0, first, action, resolution, Le32(position));
}
Bytes CPCommandConv::SetPaperSize(uint8_t first, uint8_t second, uint16_t width, uint16_t length) {
  return Remote("MS", 0, 0, first, second, Le16(width), Le16(length));
}
// The year goes high byte first, unlike the other two-byte numbers of the remote commands: 2024 is
// sent as 07 E8.
Bytes CPCommandConv::SetTimeStamp(uint16_t year, uint8_t month, uint8_t day, uint8_t hour,
                                  uint8_t minute, uint8_t second) {
  return Remote("TI", 0, Be16(year), month, day, hour, minute, second);
}
// The text is closed by a zero, which JobUserName and JobHostName leave out. Two letters of text
// give a length of 4: the leading zero, the letters and the closing zero.
Bytes CPCommandConv::JobStart(Bytes text) { return Remote("JS", 0, text, 0); }
Bytes CPCommandConv::JobUserName(Bytes text) { return Remote("JU", 0, text); }
Bytes CPCommandConv::JobHostName(Bytes name, uint8_t name_type, uint32_t job_id) {
  return Remote("JH", 0, name_type, Le32(job_id), name);
}
Bytes CPCommandConv::SetHDdata(Bytes text, uint8_t type) { return Remote("HD", 0, type, text); }
Bytes CPCommandConv::SetJXCommand(Bytes records) { return Remote("JX", 0, 0, records); }
// Writes the header only, for `size` bytes that the caller sends next. Remote would not do, since
// it counts just the fields it is given. The six own bytes are the five of Subcommand and the
// zero, so a size of 10 gives a length of 16.
Bytes CPCommandConv::SetIracRscComHeader(size_t size) {
  constexpr size_t kOwnBytes = 6;
  // Keeps the largest permitted size within the 16-bit length, which would otherwise wrap without
  // notice.
  static_assert(kLongestIracRsc + kOwnBytes == 0xFFFF);
  Require(size <= kLongestIracRsc);
  return Write("EX"sv, Le16(size + kOwnBytes), Subcommand(0x37), 0);
}

// The raster language.

Bytes CPCommandConv::PR_SetPrintQuality(uint8_t media, uint8_t quality, bool color,
                                        uint8_t layout) {
  return Raster('q', "setq", media, quality, !color, 0, 0, 0, layout, 0, 0);
}
Bytes CPCommandConv::PR_SetImageProcessingMode(uint8_t mode, uint8_t level, bool enabled) {
  return Raster('q', "seti", mode, 0, 0, level, enabled);
}
Bytes CPCommandConv::PR_SetSpecialImageProcessingMode(bool enabled) {
  return Raster('q', "sets", enabled);
}
Bytes CPCommandConv::PR_SetMGZTAdjust(const std::array<int32_t, 9>& values) {
  ByteWriter fields;
  for (const int32_t value : values) fields.U32Be(value);
  return Raster('q', "setb", fields.bytes());
}
Bytes CPCommandConv::PR_SetMechSetting(uint8_t paper, bool borderless, bool skip_blank_pages,
                                       uint8_t duplex_document, bool reserved, bool nk, bool crdi) {
  return Raster('m', "setm", paper, borderless, skip_blank_pages, duplex_document, reserved, nk,
                crdi);
}
Bytes CPCommandConv::PR_SetMechAdditionalInfoSetting(bool enabled) {
  return Raster('m', "seti", enabled ? 2 : 0);
}
Bytes CPCommandConv::PR_SetNonCheckPrintMode(bool first, bool second) {
  return Raster('u', "chku", first, second);
}
Bytes CPCommandConv::PR_SetCustomizeSetting(uint16_t media, uint8_t unit, uint8_t margins) {
  return Raster('u', "setu", Le16(media), unit, margins);
}
Bytes CPCommandConv::PR_SetPrintJob(POINT paper, POINT margins, POINT print_area, int dpi,
                                    bool bidirectional) {
  // The place in this list is the code that is sent: 360 is 0, 720 is 1, 300 is 2, 600 is 3 and
  // 180 is 4. New values belong at the end, or the codes shift.
  constexpr std::array kResolutions = {360, 720, 300, 600, 180};
  const auto code = std::ranges::find(kResolutions, dpi);
  // An unlisted resolution gives an empty result, not a throw, so the caller has to test for it.
  if (code == kResolutions.end()) return {};
  return Raster('j', "setj", Be32(paper.x), Be32(paper.y), Be16(margins.y), Be16(margins.x),
                Be32(print_area.x), Be32(print_area.y), code - kResolutions.begin(),
                !bidirectional);
}
Bytes CPCommandConv::PR_EndJob() { return Raster('j', "endj"); }
Bytes CPCommandConv::PR_StartPage() { return Raster('p', "sttp"); }
Bytes CPCommandConv::PR_SetPageNum(uint8_t page) { return Raster('p', "setn", page); }
Bytes CPCommandConv::PR_EndPage(uint8_t pages_left) { return Raster('p', "endp", pages_left); }
Bytes CPCommandConv::PR_SetPageQuality(bool color, uint8_t correction, uint16_t gamma, uint8_t duty,
                                       const ColorAdjustments& adjustments, uint8_t layout) {
  return Raster('p', "setq", !color, layout, correction, Be16(gamma), duty, LowBytes(adjustments));
}
Bytes CPCommandConv::PR_SetPageImageProcessingMode(uint32_t mode) {
  return Raster('p', "seti", Be32(mode));
}
// The type of the coordinates picks this overload or the 32-bit one, so plain int coordinates are
// ambiguous. The data size is sent twice, in the last field and in the outer length: 100 bytes of
// data after 7 bytes of fields give 107.
Bytes CPCommandConv::PR_SetRGBDataHeaderRLE(uint16_t x, uint16_t y, uint8_t compression,
                                            uint16_t size) {
  return RasterData("dsnd", size, Be16(x), Be16(y), compression, Be16(size));
}
Bytes CPCommandConv::PR_SetRGBDataHeaderRLE(uint32_t x, uint32_t y, uint8_t compression,
                                            uint16_t size) {
  return RasterData("dsn2", size, Be32(x), Be32(y), compression, Be16(size), Padded{{}, 33});
}
// The data size is found in the outer length alone, as 18 bytes of fields plus `size`. `kind` is
// sent ahead of `block`, against the order of the arguments.
Bytes CPCommandConv::PR_SetRGBDataHeaderRHV2(uint16_t block, uint8_t kind, uint16_t x, uint16_t y,
                                             uint8_t compression, uint8_t layout,
                                             const std::array<uint16_t, 4>& extents,
                                             uint32_t size) {
  return RasterData("bsnd", size, kind, Be16(block), Be16(x), Be16(y), compression, layout,
                    Be16(extents[0]), Be16(extents[1]), Be16(extents[2]), Be16(extents[3]), 0);
}
Bytes CPCommandConv::PR_SetRGBDataHeaderRHV2(uint16_t block, uint8_t kind, uint32_t x, uint32_t y,
                                             uint8_t compression, uint8_t layout,
                                             const std::array<uint16_t, 4>& extents,
                                             uint32_t size) {
  return RasterData("bsn2", size, kind, Be16(block), Be32(x), Be32(y), compression, layout,
                    Be16(extents[0]), Be16(extents[1]), Be16(extents[2]), Be16(extents[3]),
                    Padded{{}, 31});
}

// Page-language commands with raw bytes.

Bytes CPCommandConv::GS_SetMW(uint8_t n1, uint8_t n2) { return Write(kGs, "2mw{E"sv, n1, n2); }
Bytes CPCommandConv::GS_SetPrintDir(bool bidirectional) {
  return Write(kGs, "1di{E"sv, !bidirectional);
}
Bytes CPCommandConv::GS_SetDotSize(uint8_t size) { return Write(kGs, "1ds{E"sv, size); }
// The text part ends at the letter E. The seven bytes after it are raw and may be zero, so the
// command cannot be handled as a zero-ended string.
Bytes CPCommandConv::GS_SetColorOption(const ColorAdjustments& adjustments) {
  return Write(kGs, "7;0;2;3cam{E"sv, 0x0A, LowBytes(adjustments));
}
Bytes CPCommandConv::GS_SetInkDuty(uint32_t duty) { return Write(kGs, "4inkd{E"sv, Be32(duty)); }

// Page-language commands that are all text. Each format opens with GS, which is \035.

size_t CPCommandConv::WriteQPage(MutableBytes, const char*, ...) { return 0; }

// An octal escape ends after three digits, so the 10 stays text here. Written in hexadecimal, the
// escape would swallow the digits that follow it.
Bytes CPCommandConv::GS_SetDriverPageMode() { return Formatted("\03510pmE"); }
Bytes CPCommandConv::GS_HardReset() { return Formatted("\035rhE"); }
Bytes CPCommandConv::GS_SetMemoryMode() { return Formatted("\0351;10;3mmE"); }
Bytes CPCommandConv::GS_SetMinUnit(int dpi) {
  const char* points = Spelled(dpi, {{360, ".20"}, {720, ".10"}, {1440, ".05"}});
  // A resolution without a spelling gives no bytes at all, so the caller must expect an empty
  // result.
  return points ? Formatted("\0350;%smuE", points) : Bytes();
}
Bytes CPCommandConv::GS_SetRenderRes(int x, int y) { return Formatted("\035%d;%dreE", x, y); }
Bytes CPCommandConv::GS_SetPrintRes(int x, int y) { return Formatted("\035%d;%dprE", x, y); }
Bytes CPCommandConv::GS_SetPrintAreaX(int left, int width) {
  // The second number is the right edge, not the width: a left of 100 and a width of 500 pass 100
  // and 600. The sum is taken in 64 bits and held to the range of int, as a plain int sum could
  // overflow.
  return Formatted("\035%d;%dgsxE", left, Saturate<int>(int64_t{left} + width));
}
Bytes CPCommandConv::GS_SetPrintAreaY(int top, int height) {
  return Formatted("\035%d;%dgsyE", top, Saturate<int>(int64_t{top} + height));
}
Bytes CPCommandConv::GS_SetPaperSize(int width, int length) {
  return Formatted("\035-1;%d;%dpsE", width, length);
}
Bytes CPCommandConv::GS_SetColor(bool color) {
  return Formatted(color ? "\0352pcsO" : "\0351;1pcsO");
}
Bytes CPCommandConv::GS_SetLogBandPrnDir() { return Formatted("\0350lbdI"); }
Bytes CPCommandConv::GS_SetLogBandMode() { return Formatted("\0351lbmI"); }
Bytes CPCommandConv::GS_SetGamma(int hundredths) {
  const char* gamma = Spelled(hundredths, {{150, "1.5"}, {180, "1.8"}, {220, "2.2"}});
  return gamma ? Formatted("\0350;2;%scigE", gamma) : Bytes();
}

}  // namespace kvcg
