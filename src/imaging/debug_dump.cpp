/*
 * Turns bands, JPEG strips and halftoned dots into numbered files. Bitmaps are collected in memory
 * by BitmapDump, which asks a callback for the colour of each column and writes the file when it
 * is destroyed. A band does all that in one call, while a picture of dots lives in a global
 * between BEGIN and END and is read through the description that INITIALIZE stored. JPEG pieces
 * skip the bitmap and are appended directly to their file.
 */
#include "imaging/debug_dump.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "imaging/pixel_format.h"
#include "platform/arithmetic.h"
#include "platform/byte_writer.h"
#include "platform/debug_log.h"
#include "platform/file.h"

namespace kvcg {
namespace {

using Rgb = std::array<uint8_t, 3>;

// Nothing separates the temporary path from the folder, so that path must bring its own trailing
// slash. Number 7 becomes "0007".
File OpenDump(const char* folder, int number, const char* ending) {
  PathBuffer path;
  std::snprintf(path.data(), path.size(), "%s%s/%04d.%s", GetOndelTempPath(), folder, number,
                ending);
  // Anyone may have made the folder inside the temporary directory.
  return File::OpenSafely(path.data(), File::Folder::kNoLink);
}

// A white 24-bit bitmap whose lines are filled in from the top, and which is written at the end.
class BitmapDump {
 public:
  // The members are initialised in the order of their declaration, and each relies on those before
  // it. Without a file there are no lines, so no pixels are allocated and AddLine returns at once.
  // A width of 5 gives 15 bytes, padded to a pitch of 16.
  BitmapDump(const char* folder, int number, int width, int height)
      : m_file(OpenDump(folder, number, "bmp")),
        m_width(std::max(width, 0)),
        m_lines_left(m_file ? std::max(height, 0) : 0),
        m_pitch(RoundUp(m_width * 3, 4)),
        m_pixels(m_pitch * m_lines_left, 0xFF) {}

  // Truncating removes what an earlier run left under the same number. Lines that were never added
  // stay white.
  ~BitmapDump() {
    if (m_file && m_file.Truncate() && m_file.Append(Headers().bytes())) m_file.Append(m_pixels);
  }

  void AddLine(auto pixel_at) {
    if (m_lines_left == 0) return;
    // The format stores lines from the bottom up, and pixels from blue to red.
    uint8_t* out = m_pixels.data() + --m_lines_left * m_pitch;
    for (size_t x = 0; x < m_width; ++x) out = std::ranges::reverse_copy(pixel_at(x), out).out;
  }

 private:
  ByteWriter Headers() const {
    constexpr size_t kFileHeader = 14;
    constexpr size_t kInfoHeader = 40;
    // `m_lines_left` has been counted down by now, so the height comes from the buffer; a width of
    // 0 has no pitch to divide by.
    const size_t height = m_pitch > 0 ? m_pixels.size() / m_pitch : 0;
    ByteWriter out;
    out.Text("BM").U32(kFileHeader + kInfoHeader + m_pixels.size()).U32(0);
    out.U32(kFileHeader + kInfoHeader);
    out.U32(kInfoHeader).U32(m_width).U32(height).U16(1).U16(24).U32(0).U32(m_pixels.size());
    // The fields above take 24 bytes, and these 16 complete the 40 of the info header.
    out.Fill(16);
    return out;
  }

  File m_file;
  size_t m_width;
  size_t m_lines_left;
  size_t m_pitch;
  std::vector<uint8_t> m_pixels;
};

Rgb ColorOfDots(const DotDump& dump, size_t x) {
  constexpr uint8_t kLightInk = 0xAA;
  const auto has_dot = [&](int ink) {
    const size_t bit = x * dump.bits_per_dot;
    // With 2 bits per dot the mask is 0xC0; dot 5 starts at bit 10, so byte 1 is tested with 0x30.
    // Any level but 0 counts as a dot. A dot must not straddle two bytes.
    const unsigned mask = 0xFF00u >> dump.bits_per_dot & 0xFF;
    return (dump.dots[ink * dump.bytes_per_ink + bit / 8] & mask >> bit % 8) != 0;
  };
  const int inks = static_cast<int>(dump.layout);
  if (dump.layout == DotLayout::kBlack) return has_dot(0) ? Rgb{} : Rgb{0xFF, 0xFF, 0xFF};
  if (inks > 3 && has_dot(3)) return {};

  Rgb color;
  for (int channel = 0; channel < 3; ++channel) {
    // Light inks follow the four full ones. With six inks, channel 2 would need ink 6, which the
    // bound keeps from being read.
    const int light_ink = 4 + channel;
    color[channel] = has_dot(channel)                         ? 0
                     : light_ink < inks && has_dot(light_ink) ? kLightInk
                                                              : 0xFF;
  }
  return color;
}

int g_band_number = 0;
int g_strip_number = 0;
int g_dots_number = 0;
DotDump g_dots{};
std::optional<BitmapDump> g_dots_bitmap;

}  // namespace

void _DEBUG_DUMP_BANDBITMAP(size_t bytes_per_line, const uint8_t* band, const RECT& rectangle,
                            int pixel_format) {
  const PixelLayout layout = FindPixelLayout(pixel_format).value_or(LayoutOf(kPixelBgr));
  const uint8_t invert = pixel_format == kPixelCmyk ? 0xFF : 0;
  const int height = rectangle.bottom - rectangle.top;
  BitmapDump bitmap("BANDBMP", g_band_number++, rectangle.right - rectangle.left, height);
  for (int y = 0; y < height; ++y) {
    bitmap.AddLine([&](size_t x) {
      const uint8_t* pixel = band + y * bytes_per_line + x * layout.size;
      Rgb color;
      for (int channel = 0; channel < 3; ++channel) {
        color[channel] = pixel[layout.rgb[channel]] ^ invert;
      }
      return color;
    });
  }
}

void _DEBUG_DUMP_JPEGBITMAP(Bytes bytes, StripPiece piece) {
  const File file = OpenDump("BANDJPEG", g_strip_number, "JPG");
  // Only the first piece empties the file. The number stays the same until the last piece, so all
  // of them reach one file.
  if (file && (piece != StripPiece::kFirst || file.Truncate())) file.Append(bytes);
  if (piece == StripPiece::kLast) ++g_strip_number;
}

void _DEBUG_DUMP_DQMOUT_INITIALIZE(const DotDump& dump) { g_dots = dump; }

void _DEBUG_DUMP_DQMOUT_BEGIN() {
  // A picture still open is destroyed, and so written, before the new one is made.
  g_dots_bitmap.emplace("DQMOUT", g_dots_number++, g_dots.width, g_dots.lines);
}

void _DEBUG_DUMP_DQMOUT_WRITE() {
  if (g_dots_bitmap) g_dots_bitmap->AddLine([](size_t x) { return ColorOfDots(g_dots, x); });
}

void _DEBUG_DUMP_DQMOUT_END() { g_dots_bitmap.reset(); }

}  // namespace kvcg
