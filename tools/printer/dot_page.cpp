#include "tools/printer/dot_page.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/arithmetic.h"
#include "tools/printer/command_syntax.h"

namespace kvcg::tools {
namespace {

using Rgb = std::array<int, 3>;

// Follows the print head through the commands.
class DotPrinter {
 public:
  void Take(const Command& command) {
    ByteReader in(command.parameters);
    const std::string& name = command.name;
    if (name == "ESC ( U" && in.size() > 1) SetUnits(in);
    if (name == "ESC ( S") SetPaperWidth(in);
    if (name == "ESC ( c" && in.size() == 8) SetPageFormat(in);
    if (name == "ESC ( v") m_y += in.size() == 2 ? in.I16() : in.I32();
    if (name == "ESC ( $") m_x = in.U32();
    if (name == "CR") m_x = 0;
    if (name == "ESC i") Print(command);
    if (name == "FF") Eject();
  }

  std::vector<DotPage> Finish() {
    if (!m_page.blocks.empty()) Eject();
    return std::move(m_pages);
  }

 private:
  // The steps of the page format, down and across, then the base that they are parts of.
  void SetUnits(ByteReader in) {
    in.Skip(1);
    const int down = in.U8();
    const int across = in.U8();
    const int base = in.U16();
    m_page.resolution = {across ? base / across : 0, down ? base / down : 0};
  }

  // The printer keeps 3 mm free at either side.
  void SetPaperWidth(ByteReader in) {
    const int64_t margin = m_page.resolution.x * 35 / 300;
    m_page.print_area.x = Saturate<LONG>(in.I32() - 2 * margin);
  }

  void SetPageFormat(ByteReader in) {
    const int64_t top = in.I32();
    m_page.print_area.y = Saturate<LONG>(in.I32() - top);
  }

  void Print(const Command& command) {
    ByteReader header(command.parameters);
    DotBlock block;
    block.color = header.U8();
    const bool coded = header.U8() & 1;
    block.bits = header.U8();
    block.line_bytes = header.U16();
    block.lines = header.U16();
    block.x = m_x;
    block.y = m_y;
    if (block.bits != 1 && block.bits != 2) {
      throw MalformedStream(command.offset, "dots of " + std::to_string(block.bits) + " bits");
    }
    if (m_y < 0) throw MalformedStream(command.offset, "dots above the page");
    block.packed =
        coded ? ExpandRuns(command.data, 1) : std::vector(command.data.begin(), command.data.end());

    m_x += block.width();
    m_page.width = std::max(m_page.width, m_x);
    m_page.height = std::max(m_page.height, m_y + block.lines);
    m_page.blocks.push_back(std::move(block));
  }

  void Eject() {
    m_pages.push_back(std::exchange(m_page, {m_page.resolution, 0, 0, {}, m_page.print_area}));
    m_x = m_y = 0;
  }

  std::vector<DotPage> m_pages;
  DotPage m_page;
  int64_t m_x = 0;
  int64_t m_y = 0;
};

// The light that a full layer of ink lets through. Codes without a known ink are drawn grey.
Rgb Transmission(int color) {
  static const std::map<int, Rgb> kInks = {{0x00, {10, 10, 10}},    {0x01, {240, 20, 205}},
                                           {0x02, {0, 205, 250}},   {0x04, {255, 242, 15}},
                                           {0x10, {140, 140, 140}}, {0x11, {250, 160, 215}},
                                           {0x12, {150, 225, 250}}};
  const auto ink = kInks.find(color);
  return ink != kInks.end() ? ink->second : Rgb{190, 190, 190};
}

// Calls `mark` with the page's pixel and the size of each dot of the block.
template <class Mark>
void ForEachDot(const DotBlock& block, Image& image, Mark mark) {
  for (int line = 0; line < block.lines; ++line) {
    uint8_t* pixel = image.Row(block.y + line).data() + block.x * image.channels;
    for (int column = 0; column < block.width(); ++column, pixel += image.channels) {
      if (const int size = block.Dot(column, line)) mark(pixel, size);
    }
  }
}

Image Averaged(const Image& fine, int across, int down) {
  Image coarse = Image::Filled(CeilDiv(fine.width, across), CeilDiv(fine.height, down), 3, 0);
  for (int y = 0; y < coarse.height; ++y) {
    for (size_t i = 0; i < coarse.pitch(); ++i) {
      const int x = i / 3;
      int sum = 0;
      int count = 0;
      for (int row = y * down; row < std::min(fine.height, (y + 1) * down); ++row) {
        for (int column = x * across; column < std::min(fine.width, (x + 1) * across); ++column) {
          sum += fine.Row(row)[column * 3 + i % 3];
          ++count;
        }
      }
      coarse.Row(y)[i] = sum / count;
    }
  }
  return coarse;
}

}  // namespace

int DotBlock::Dot(int column, int line) const {
  const int bit = column * bits;
  const int byte = packed[size_t{1} * line * line_bytes + bit / 8];
  return byte >> (8 - bits - bit % 8) & ((1 << bits) - 1);
}

std::vector<DotPage> ReadDotPages(const Stream& stream) {
  // The other languages feed pages too, but print no dots.
  const auto switches = [](const Command& command) {
    return command.name == "Q3" || command.name == "QRSLR" || command.name == "PAGE";
  };
  if (std::ranges::any_of(stream.commands(), switches)) return {};

  DotPrinter printer;
  for (const Command& command : stream.commands()) printer.Take(command);
  return printer.Finish();
}

Image DotPlane(const DotPage& page, int color) {
  Image plane = Image::Filled(page.width, page.height, 1, 0);
  for (const DotBlock& block : page.blocks) {
    if (block.color != color) continue;
    ForEachDot(block, plane, [](uint8_t* dot, int size) { *dot = size; });
  }
  return plane;
}

Image Render(const DotPage& page) {
  Image sheet = Image::Filled(std::max<int64_t>(page.width, page.print_area.x),
                              std::max<int64_t>(page.height, page.print_area.y), 3, 0xFF);
  for (const DotBlock& block : page.blocks) {
    const Rgb ink = Transmission(block.color);
    const int largest = (1 << block.bits) - 1;
    // The largest dot covers its pixel, the others their share of it.
    ForEachDot(block, sheet, [&](uint8_t* pixel, int size) {
      for (int c = 0; c < 3; ++c) pixel[c] -= pixel[c] * (255 - ink[c]) * size / (255 * largest);
    });
  }
  const auto [across, down] = page.resolution;
  const int coarser = std::min(across, down);
  if (coarser == 0 || across == down) return sheet;
  return Averaged(sheet, across / coarser, down / coarser);
}

}  // namespace kvcg::tools
