// The engine's input format, the converter that leads to it and the pointers to its components.
#include "band/engine_input.h"

#include <algorithm>
#include <new>

#include "band/band_errors.h"

namespace kvcg {
namespace {

constexpr char kTitle[] = "CHalftone::CHalftone()";

constexpr int kAttributesInPixels = 2;
constexpr uint16_t kAttributesEnabled = 0x2;
constexpr int kAttributesAreIntents = 1;

// Gives the converters' constructors one common signature, so that the table below can hold them
// as plain function pointers.
template <class Converter>
std::unique_ptr<CBMPFormat> Make() {
  return std::make_unique<Converter>();
}

constexpr struct {
  PixelFormat from;
  PixelFormat to;
  std::unique_ptr<CBMPFormat> (*make)();
} kConverters[] = {
    {kPixelRgb, kPixelGray, Make<CRGBto8BITGRAY>},
    {kPixelBgr, kPixelGray, Make<CBGRto8BITGRAY>},
    {kPixelXrgb, kPixelGray, Make<CXRGBto8BITGRAY>},
    {kPixelCmyk, kPixelGray, Make<CCMYKto8BITGRAY>},
    {kPixelRgbx, kPixelGray, Make<CRGBXto8BITGRAY>},
    {kPixelBgrx, kPixelGray, Make<CBGRXto8BITGRAY>},
    {kPixelBgr, kPixelRgb, Make<CBGRtoRGB>},
    {kPixelRgbx, kPixelXrgb, Make<CRGBXtoXRGB>},
    {kPixelBgrx, kPixelXrgb, Make<CBGRXtoXRGB>},
};

bool IsInkFormat(int format) {
  constexpr int kElevenInks = kPixelInks + 11;  // no ink set of this size is fed directly
  return format > kPixelInks && format != kElevenInks && FindPixelLayout(format);
}

// The order decides: mono output makes the engine grey whatever the bands hold, then an ink format
// of the bands wins, and only then does the print mode's input format count. The result always has
// a known layout, on which the constructor relies when it dereferences FindPixelLayout.
int EngineFormat(const tagHTINITSTRUCT& setup) {
  if (setup.output_type == kPrtFormatMono) return kPixelGray;
  const auto source = FindPixelLayout(setup.nPrtFormat);
  if (source && IsInkFormat(source->format)) return source->format;

  const int format = setup.input_format;
  if (!IsInkFormat(format) && (format > kPixelBgrx || !FindPixelLayout(format))) {
    throw Logged(kErrIllegalSetup, kTitle, "illegal parameter lpHTInitStruct->nPrtFormat");
  }
  return format;
}

int InputType(int engine_format) {
  return engine_format > kPixelInks ? engine_format : engine_format == kPixelCmyk ? 4 : 3;
}

// Whether the engine reads amounts of ink, rather than light.
bool TakesInks(int engine_format) {
  return engine_format == kPixelCmyk || engine_format > kPixelInks;
}

// An engine's tables are made for inks or for light. Bands of the other kind would be read as if
// they were of its kind, and a grey engine or composite black turns every kind into a brightness.
void RequireColorModel(const tagHTINITSTRUCT& setup, const PixelLayout& source, int engine_format) {
  const bool gray = engine_format == kPixelGray || setup.composite_black;
  if (gray || source.subtractive == TakesInks(engine_format)) return;
  throw Logged(kErrIllegalSetup, kTitle, "illegal parameter lpHTInitStruct->nPrtFormat");
}

bool AllowsCompositeBlack(int engine_format) {
  return engine_format != kPixelGray && engine_format < kPixelBgrx;
}

// Where the engine's components lie in a pixel of `line`.
std::vector<uint8_t> ComponentOffsets(int engine_format, const PixelLayout& line) {
  const int input_type = InputType(engine_format);
  // A print mode that asks for BGR has tables made for that order.
  const bool memory_order = engine_format == kPixelBgr && line.format == kPixelBgr;
  if (input_type == 3 && !memory_order) return {line.rgb.begin(), line.rgb.end()};

  // The remainder is the number of inks: kPixelInks + 6 gives six offsets, while input types 3 and
  // 4 stand for themselves.
  std::vector<uint8_t> offsets(input_type % kPixelInks);
  // Offsets stop at the pixel's last byte. Four inks read 0, 1, 2, 3 from a four-byte pixel, but
  // 0, 0, 0, 0 from the single grey byte of composite black.
  for (int c = 0; c < std::ssize(offsets); ++c) offsets[c] = std::min(c, line.size - 1);
  return offsets;
}

}  // namespace

// The layout returned is that of the line after conversion. A pair that the table lacks, such as
// RGB to RGB, gets the base converter and keeps the source's layout.
ConverterChoice CreateCBMPFormat(const PixelLayout& source, int kind, bool composite_black) {
  const int wanted = composite_black ? kPixelGray : kind;
  for (const auto& row : kConverters) {
    if (row.from == source.format && row.to == wanted) return {row.make(), LayoutOf(row.to)};
  }
  return {std::make_unique<CBMPFormat>(source.size), source};
}

bool ClearRasterBuf(MutableBytes line, MutableBytes attributes, int format) {
  const auto layout = FindPixelLayout(format);
  if (!layout || layout->subtractive) {
    Logged(kErrIllegalSetup, "CHalftone::ClearUBECBuf()", "illegal parameter");
    return false;
  }
  FillWhite(line, *layout);
  std::ranges::fill(attributes, 0);
  return true;
}

// Several initialisers read m_engine_format, m_composite_black and m_pixel_attributes. Members are
// initialised in the order of their declaration, so the class must go on declaring these three
// ahead of the members that use them.
EngineInput::EngineInput(const tagHTINITSTRUCT& setup, int line_width)
    : m_line_width(line_width),
      m_engine_format(EngineFormat(setup)),
      m_composite_black(setup.composite_black),
      m_pixel_attributes(setup.attribute_source == kAttributesInPixels &&
                         (setup.attribute_flags & kAttributesEnabled) &&
                         setup.attribute_mode == kAttributesAreIntents),
      m_keeps_attributes(m_composite_black && m_pixel_attributes &&
                         FindPixelLayout(m_engine_format)->spare),
      // Bands of an unknown format are taken to be what the print mode asks for.
      m_source{FindPixelLayout(setup.nPrtFormat).value_or(*FindPixelLayout(m_engine_format)),
               setup.b16BitColorMode ? 2 : 1, setup.bPlanarFormat},
      m_input_type(InputType(m_engine_format)) {
  if (m_composite_black && !AllowsCompositeBlack(m_engine_format)) {
    throw Logged(kErrIllegalSetup, kTitle, "illegal parameter");
  }
  RequireColorModel(setup, m_source.layout, m_engine_format);
  auto [converter, line] = CreateCBMPFormat(m_source.layout, m_engine_format, m_composite_black);
  m_converter = std::move(converter);
  m_converter->SetFormat(setup.b16BitColorMode, setup.bPlanarFormat);

  // Two levels apply to a grey engine or, under composite black, to an RGBX one, and only when a
  // pixel of the line is a single byte.
  const bool gray_rule = m_engine_format == (m_composite_black ? kPixelRgbx : kPixelGray);
  m_two_level = setup.two_level_gray && gray_rule && line.size == 1;
  // In grey 255 is paper, but as an amount of ink it would be full coverage, so Finish inverts the
  // line for engines that take inks.
  m_gray_as_ink = m_composite_black && TakesInks(m_engine_format);
  m_converts =
      !m_source.IsPlain() || line.format != m_source.layout.format || m_two_level || m_gray_as_ink;
  m_nPixOffset = line.size;

  m_offsets = ComponentOffsets(m_engine_format, line);
  if (m_composite_black) MakeCompositeLines();
}

// The grey is not widened: every colour component reads the one byte.
void EngineInput::MakeCompositeLines() try {
  // One spare line per row of a group, for SeparateRepeats. The leading size_t keeps the product
  // from being computed in int.
  for (auto& line : m_composite_lines) line.resize(size_t{1} * m_line_width * m_nPixOffset);
  // Stays all zero. Components points the black ink at it, so the grey is built from the other
  // three inks.
  if (m_engine_format == kPixelCmyk) m_no_black.resize(m_line_width);
} catch (const std::bad_alloc&) {
  throw Logged(kErrSetupMemory, kTitle, "failed to allocate memory (ondel CB buffer)");
}

void EngineInput::Grow(LineBuffer& buffer) const {
  // Sized for the source's pixels, not the converted ones, because White fills the buffer in the
  // source's format before Rearrange works on it. A line of 1000 RGB pixels with 16-bit samples
  // takes 6000 bytes.
  buffer.pixels.resize(size_t{1} * m_line_width * m_source.layout.size * m_source.sample_bytes);
  if (m_keeps_attributes) buffer.attributes.resize(m_line_width);
}

// The byte after the line's pixels is paper too, and changes with them.
EngineLine EngineInput::Finish(LineBuffer& buffer, int width) const {
  const auto grays =
      std::span(buffer.pixels).first(std::min<size_t>(width + 1, buffer.pixels.size()));
  if (m_two_level) {
    // Only pure white stays paper; 254 already becomes 0.
    for (uint8_t& gray : grays.first(width)) gray = gray == 255 ? 255 : 0;
  }
  if (m_gray_as_ink) {
    for (uint8_t& gray : grays) gray = 255 - gray;
  }
  return {buffer.pixels.data(), buffer.attributes.data()};
}

EngineLine EngineInput::Prepare(const PlaneRows& row, int width, LineBuffer& buffer) {
  // Without a conversion nothing is copied: the line is the caller's own row, `buffer` stays
  // untouched, and the pointer lasts no longer than the band. Keep makes a copy that does.
  if (!m_converts) return {row[0], nullptr};
  Grow(buffer);
  m_converter->ConvertCopy(row.data(), buffer.pixels.data(), width, buffer.attributes.data());
  return Finish(buffer, width);
}

EngineLine EngineInput::White() {
  if (m_white.pixels.empty()) {
    LineBuffer white;
    Grow(white);
    if (!ClearRasterBuf(white.pixels, white.attributes, m_source.layout.format)) {
      throw Logged(kErrIllegalSetup, "CIntentX_QRSL2::CIntentX_QRSL2()",
                   "failed to ClearRasterBuf()");
    }
    // The blank line goes through the same converter as the picture, so its pixels end up in the
    // same layout.
    m_converter->Rearrange(white.pixels.data(), m_line_width, nullptr);
    // Two-level grey needs no pass here, since 255 maps to itself.
    if (m_gray_as_ink) Finish(white, m_line_width);
    // Stored only once complete, so an exception on the way leaves m_white empty and the next call
    // starts afresh.
    m_white = std::move(white);
  }
  return {m_white.pixels.data(), m_white.attributes.data()};
}

EngineLine EngineInput::Shown(const EngineLine& line, int left, int right, LineBuffer& buffer) {
  // Called for its effect: it fills m_white, which is read below.
  White();
  // The limits always form a valid range. In a line of 100 pixels, -5 to 120 becomes 0 to 100, and
  // 80 to 30 becomes 30 to 30, which leaves the whole line blank.
  const auto end = static_cast<size_t>(std::clamp(right, 0, m_line_width));
  const auto start = std::min(static_cast<size_t>(std::max(left, 0)), end);
  // Bytes of `from` from `start` up to `end`, of blank paper elsewhere.
  const auto whiten = [&](std::vector<uint8_t>& bytes, const uint8_t* from,
                          const std::vector<uint8_t>& white, size_t unit) {
    // A line from elsewhere is copied onto blank paper. One that already lies in this buffer must
    // not be overwritten with white first, so only the parts outside the range are painted.
    if (from != bytes.data()) {
      bytes = white;
      bytes.resize(std::max(bytes.size(), end * unit));
      std::copy(from + start * unit, from + end * unit, bytes.begin() + start * unit);
      return;
    }
    bytes.resize(std::max(bytes.size(), white.size()));
    const size_t head = std::min(start * unit, white.size());
    // With three bytes per pixel and a range of 10 to 20, bytes 0 to 29 and those from 60 on turn
    // white, while 30 to 59 stay.
    std::copy_n(white.begin(), head, bytes.begin());
    if (end * unit < white.size())
      std::copy(white.begin() + end * unit, white.end(), bytes.begin() + end * unit);
  };
  whiten(buffer.pixels, line.pixels, m_white.pixels, m_nPixOffset);
  // The result is taken from the buffer and not from `line`, because a resize may have moved the
  // bytes that `line` points to.
  if (!line.attributes) return {buffer.pixels.data(), nullptr};
  // Blank paper belongs to nothing.
  std::vector<uint8_t> nothing(std::max(m_white.attributes.size(), size_t{1} * m_line_width));
  whiten(buffer.attributes, line.attributes, nothing, 1);
  return {buffer.pixels.data(), buffer.attributes.data()};
}

EngineLine EngineInput::Keep(const EngineLine& line, int width, LineBuffer& buffer) {
  White();
  // The buffer is overwritten before the line is read, so `line` must not lie in it. Starting from
  // white leaves paper to the right of `width`.
  buffer.pixels = m_white.pixels;
  std::copy_n(line.pixels, size_t{1} * width * m_nPixOffset, buffer.pixels.begin());
  if (!line.attributes) return {buffer.pixels.data(), nullptr};
  buffer.attributes.assign(line.attributes, line.attributes + width);
  // Pixels beyond `width` get the attribute 0, as on blank paper.
  buffer.attributes.resize(m_line_width);
  return {buffer.pixels.data(), buffer.attributes.data()};
}

LineGroup EngineInput::SeparateRepeats(LineGroup group, int width) {
  // Runs from the last row up, so that the row above still has its original pointer when compared.
  // If three rows share one line, rows 2 and 1 get copies and row 0 keeps the original. Going
  // down, row 2 would be compared with the new copy of row 1, seem different and go on sharing
  // with row 0.
  for (int row = group.rows - 1; m_composite_black && row > 0; --row) {
    const uint8_t*& pixels = group.lines[row].pixels;
    if (pixels != group.lines[row - 1].pixels) continue;
    std::copy_n(pixels, size_t{1} * width * m_nPixOffset, m_composite_lines[row].begin());
    pixels = m_composite_lines[row].data();
  }
  return group;
}

ComponentTable EngineInput::Components(const LineGroup& group) const {
  ComponentTable table{};
  auto entry = table.begin();
  for (int row = 0; row < group.rows; ++row) {
    // Entries run row by row: with four components, entry 5 is the second component of row 1.
    // Entries beyond the group's rows stay null.
    for (const uint8_t offset : m_offsets) *entry++ = group.lines[row].pixels + offset;
    // Redirects the entry just written, the last component of the row. For CMYK that is black, so
    // entries 3 and 7 point at the line of zeros.
    if (!m_no_black.empty()) entry[-1] = m_no_black.data();
  }
  return table;
}

}  // namespace kvcg
