#include "tools/printer/dot_page.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/arithmetic.h"
#include "tools/printer/command_syntax.h"

namespace kvcg::tools {
namespace {

using Rgb = std::array<int, 3>;

}  // namespace

// Follows the print head through the commands.
class DotReader::Printer {
 public:
  explicit Printer(DotSink& sink) : m_sink(sink) {}

  void Take(const Command& command) {
    ByteReader in(command.parameters);
    const std::string& name = command.name;
    if (name == "ESC ( U" && in.size() > 1) SetUnits(in);
    if (name == "ESC ( S") SetPaperWidth(in);
    if (name == "ESC ( c" && in.size() == 8) SetPageFormat(in);
    if (name == "ESC ( v") m_y += in.size() == 2 ? in.I16() : in.I32();
    if (name == "ESC ( $") m_x = in.U32();
    if (name == "CR") m_x = 0;
    if (name == "ESC i" && command.data_start == 0) Print(command);
    if (name == "ESC i" && m_piece) HandOn(command);
    if (name == "FF") Eject();
  }

  // Dots that no form feed follows are on paper that the printer never ejects.
  void Finish() const {
    if (m_last_block) throw MalformedStream(*m_last_block, "this page never ends");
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
    block.offset = command.offset;
    block.color = header.U8();
    header.Skip(1);  // the compression
    block.bits = header.U8();
    block.line_bytes = header.U16();
    block.lines = header.U16();
    block.x = m_x;
    block.y = m_y;
    if (block.bits != 1 && block.bits != 2) {
      throw MalformedStream(command.offset, "dots of " + std::to_string(block.bits) + " bits");
    }
    if (m_y < 0) throw MalformedStream(command.offset, "dots above the page");

    m_x += block.width();
    RequireWithinLargestPage(m_x, m_y + block.lines, m_page.resolution.x, m_page.resolution.y);
    m_page.width = std::max(m_page.width, m_x);
    m_page.height = std::max(m_page.height, m_y + block.lines);
    m_last_block = command.offset;
    m_strip.reset();
    m_piece.reset();
    if (!m_sink.Wants(block)) return;
    HeldPieces* held = m_sink.Held();
    m_piece = held ? held->Take<Piece>(block.offset) : nullptr;
    if (!m_piece) m_piece = std::make_unique<Piece>(std::move(block));
    // A block that reaches past the band stops at the first strip that reaches it.
    m_stop = std::min<int64_t>(m_piece->block.lines, m_sink.BandEnd() - m_piece->block.y);
  }

  // In strips, each expanded as it goes: a run of two bytes stands for up to 129, so a block may
  // hold 64 times the dots that its command carries. Long data comes in parts of whole runs, and
  // a strip may take the dots of more than one. A block that stops at a band's end is kept with
  // the place of the strip that reaches past it, which the next reading expands again.
  void HandOn(const Command& command) {
    Piece& piece = *m_piece;
    const size_t end = command.data_start + command.data.size();
    // An earlier reading took the dots before the place.
    if (piece.place.coded >= end) return;
    const Bytes data = command.data.subspan(piece.place.coded - command.data_start);
    const bool coded = command.parameters[1] & 1;
    Runs runs(data);
    runs.Expand(piece.place.done);
    ByteReader raw(data);
    const auto place = [&] {
      const Runs::Place here = coded ? runs.place() : Runs::Place{raw.position(), 0};
      return Runs::Place{end - data.size() + here.coded, here.done};
    };
    do {
      if (!m_strip) {
        if (piece.top >= m_stop && m_stop < piece.block.lines) return Stop(place());
        m_strip = piece.block;
        m_strip->y += piece.top;
        m_strip->lines = std::min(piece.block.lines - piece.top, kPieceStripRows);
        m_strip_place = place();
      }
      DotBlock& strip = *m_strip;
      const size_t size = size_t{1} * strip.lines * strip.line_bytes;
      const size_t wanted = size - strip.packed.size();
      if (coded) {
        runs.Expand(wanted, &strip.packed, true);
      } else {
        const Bytes dots = raw.Take(std::min(wanted, raw.remaining()));
        strip.packed.insert(strip.packed.end(), dots.begin(), dots.end());
      }
      if (strip.packed.size() < size) {  // the next part brings the rest
        piece.place = place();
        return;
      }
      const int lines = strip.lines;
      m_sink.Add(std::move(strip));
      m_strip.reset();
      if (piece.top + lines > m_stop) return Stop(m_strip_place);
      piece.top += lines;
    } while (piece.top < piece.block.lines);
    m_piece.reset();
  }

  // Keeps the block for the next reading, to go on from `place`, the dots of line `top`.
  void Stop(Runs::Place place) {
    m_piece->place = place;
    const size_t offset = m_piece->block.offset;
    if (HeldPieces* held = m_sink.Held()) held->Keep(offset, std::move(m_piece));
    m_piece.reset();
  }

  void Eject() {
    RequireWithinLargestPage(m_page.print_area.x, m_page.print_area.y, m_page.resolution.x,
                             m_page.resolution.y);
    m_sink.Eject(std::exchange(m_page, {m_page.resolution, 0, 0, {}, m_page.print_area}));
    m_last_block.reset();
    m_x = m_y = 0;
  }

  DotSink& m_sink;
  DotPage m_page;                      // without its blocks
  std::optional<size_t> m_last_block;  // the offset of the last block of dots on the open page
  int64_t m_x = 0;
  int64_t m_y = 0;
  // An "ESC i" under way, kept from one reading to the next where it goes on below a band.
  struct Piece : HeldPieces::Piece {
    explicit Piece(DotBlock block) : block(std::move(block)) {}
    size_t held() const override { return sizeof *this; }

    DotBlock block;  // without dots
    int top = 0;     // of its lines handed on
    // In the command's data, where the dots to come lie: kept, those of line `top` on; between
    // two parts of the command, the rest of the strip under way.
    Runs::Place place;
  };
  std::unique_ptr<Piece> m_piece;   // while its dots are wanted
  int64_t m_stop = 0;               // the line of the piece from which none are wanted
  std::optional<DotBlock> m_strip;  // the strip under way, while its dots come
  Runs::Place m_strip_place;        // of its first dots
};

namespace {

// Keeps the pages whole.
class DotCollector : public DotSink {
 public:
  // The strips of one command join up again.
  void Add(DotBlock block) override {
    if (m_blocks.empty() || m_blocks.back().offset != block.offset) {
      m_blocks.push_back(std::move(block));
      return;
    }
    DotBlock& joined = m_blocks.back();
    joined.packed.insert(joined.packed.end(), block.packed.begin(), block.packed.end());
    joined.lines += block.lines;
  }
  void Eject(const DotPage& page) override {
    pages.push_back(page);
    pages.back().blocks = std::move(m_blocks);
    m_blocks.clear();
  }

  std::vector<DotPage> pages;

 private:
  std::vector<DotBlock> m_blocks;
};

// The light that a full layer of each ink lets through, in the order in which the inks at one
// place are developed. Codes without a known ink are drawn grey, in the last slot.
struct Ink {
  int color;
  Rgb light;
};
constexpr Ink kInks[] = {{0x00, {10, 10, 10}},    {0x01, {240, 20, 205}},  {0x02, {0, 205, 250}},
                         {0x04, {255, 242, 15}},  {0x10, {140, 140, 140}}, {0x11, {250, 160, 215}},
                         {0x12, {150, 225, 250}}, {-1, {190, 190, 190}}};
constexpr int kSlots = std::size(kInks);

int SlotOf(int color) {
  for (int slot = 0; slot + 1 < kSlots; ++slot) {
    if (kInks[slot].color == color) return slot;
  }
  return kSlots - 1;
}

// A sheet of dots holds, for each place and ink, the ink laid there in thirds of a full layer,
// added up, so that the colour of a place depends on its dots alone and not on their order.
constexpr int kThirds = 3;

// Lays `thirds` of a layer of `ink` over the light of a pixel; a full layer lets its light through.
void Lay(uint8_t* light, const Rgb& ink, int thirds) {
  for (int c = 0; c < 3; ++c) light[c] -= light[c] * (255 - ink[c]) * thirds / (255 * kThirds);
}

// What one to three thirds of a layer of each ink leave of each light, by channel: at hand, as
// most places bear a few layers of a few inks.
using Leaves = std::array<std::array<std::array<std::array<uint8_t, 256>, 3>, kThirds>, kSlots>;

const Leaves& LeavesOfLayers() {
  static const auto kLeaves = [] {
    Leaves leaves{};
    for (int slot = 0; slot < kSlots; ++slot) {
      for (int thirds = 1; thirds <= kThirds; ++thirds) {
        for (int light = 0; light < 256; ++light) {
          const uint8_t level = static_cast<uint8_t>(light);
          uint8_t left[3] = {level, level, level};
          Lay(left, kInks[slot].light, thirds);
          for (int c = 0; c < 3; ++c) leaves[slot][thirds - 1][c][light] = left[c];
        }
      }
    }
    return leaves;
  }();
  return kLeaves;
}

// Lays `thirds` of the ink of `slot` over the light of a pixel, as whole layers and then what is
// left.
void LayAll(const Leaves& leaves, uint8_t* light, int slot, int thirds) {
  const auto lay = [&](int part) {
    for (int c = 0; c < 3; ++c) light[c] = leaves[slot][part - 1][c][light[c]];
  };
  for (int layer = thirds / kThirds; layer > 0; --layer) lay(kThirds);
  if (thirds % kThirds) lay(thirds % kThirds);
}

// The light of each place: its inks in their order. The first ink of a place lies on white paper,
// which a table of each ink and amount holds at hand.
Image Developed(const Image& thirds) {
  using Light = std::array<uint8_t, 3>;
  const Leaves& leaves = LeavesOfLayers();
  static const auto kOnPaper = [&] {
    std::array<std::array<Light, 256>, kSlots> table{};
    for (int slot = 0; slot < kSlots; ++slot) {
      for (int laid = 0; laid < 256; ++laid) {
        table[slot][laid] = {0xFF, 0xFF, 0xFF};
        LayAll(leaves, table[slot][laid].data(), slot, laid);
      }
    }
    return table;
  }();
  Image rgb = Image::Filled(thirds.width, thirds.height, 3, 0xFF);
  const size_t places = size_t{1} * thirds.width * thirds.height;
  for (size_t i = 0; i < places; ++i) {
    const uint8_t* laid = &thirds.pixels[i * kSlots];
    uint64_t any = 0;
    static_assert(kSlots == sizeof any);
    std::memcpy(&any, laid, sizeof any);
    if (any == 0) continue;  // paper
    uint8_t* light = &rgb.pixels[i * 3];
    int slot = 0;
    while (laid[slot] == 0) ++slot;
    std::ranges::copy(kOnPaper[slot][laid[slot]], light);
    for (++slot; slot < kSlots; ++slot) {
      if (laid[slot] != 0) LayAll(leaves, light, slot, laid[slot]);
    }
  }
  return rgb;
}

// Calls `mark` with the pixel of `row` and the size of each dot of the block that falls within
// `width` and rows `first` to `end` - 1.
template <class RowOf, class Mark>
void ForEachDot(const DotBlock& block, int64_t width, int64_t first, int64_t end, int channels,
                RowOf row, Mark mark) {
  const int64_t lines = std::min<int64_t>(block.lines, end - block.y);
  const int64_t columns = std::min<int64_t>(block.width(), width - block.x);
  if (columns <= 0) return;
  for (int line = std::max<int64_t>(0, first - block.y); line < lines; ++line) {
    uint8_t* pixel = row(block.y + line).data() + block.x * channels;
    for (int column = 0; column < columns; ++column, pixel += channels) {
      if (const int size = block.Dot(column, line)) mark(pixel, size);
    }
  }
}

}  // namespace

int DotBlock::Dot(int column, int line) const {
  const int bit = column * bits;
  const int byte = packed[size_t{1} * line * line_bytes + bit / 8];
  return byte >> (8 - bits - bit % 8) & ((1 << bits) - 1);
}

DotReader::DotReader(DotSink& sink) : m_printer(std::make_unique<Printer>(sink)) {}
DotReader::~DotReader() = default;

void DotReader::Take(const Command& command) {
  BlameCommand(command, "the dots end early", [&] { m_printer->Take(command); });
}

void DotReader::Finish() { m_printer->Finish(); }

bool SwitchesLanguage(const Command& command) {
  return command.name == "Q3" || command.name == "QRSLR" || command.name == "PAGE";
}

std::vector<DotPage> ReadDotPages(const Stream& stream) {
  // The other languages feed pages too, but print no dots.
  if (std::ranges::any_of(stream.commands(), SwitchesLanguage)) return {};
  DotCollector collector;
  DotReader reader(collector);
  for (const Command& command : stream.commands()) reader.Take(command);
  reader.Finish();
  return std::move(collector.pages);
}

Image DotPlane(const DotPage& page, int color) {
  Image plane = Image::Filled(page.width, page.height, 1, 0);
  for (const DotBlock& block : page.blocks) {
    if (block.color != color) continue;
    ForEachDot(
        block, plane.width, 0, plane.height, 1, [&](int64_t y) { return plane.Row(y); },
        [](uint8_t* dot, int size) { *dot = std::min(0xFF, *dot + size); });
  }
  return plane;
}

void InkReach::Fit(const DotBlock& block) {
  for (int line = 0; line < block.lines; ++line) {
    for (int column = block.width() - 1; column >= 0 && block.x + column >= width; --column) {
      if (block.Dot(column, line)) width = block.x + column + 1;
    }
    for (int column = 0; column < block.width() && block.y + line >= height; ++column) {
      if (block.Dot(column, line)) height = block.y + line + 1;
    }
  }
}

Sheet BlankSheet(const DotPage& page, const InkReach& ink, RowSink sink) {
  // A coded line is padded to whole pairs of bytes, so a block may reach past the print area
  // with blank dots: only dots of ink grow the sheet. Without a print area the blocks are the page.
  const int64_t width = std::max(page.print_area.x ? page.print_area.x : page.width, ink.width);
  const int64_t height = std::max(page.print_area.y ? page.print_area.y : page.height, ink.height);
  const auto [across, down] = page.resolution;
  const int coarser = std::min(across, down);
  const bool square = coarser == 0 || across == down;
  Sheet sheet(width, height, kSlots, 0, std::move(sink), square ? 1 : across / coarser,
              square ? 1 : down / coarser);
  sheet.SetDevelop(Developed);
  return sheet;
}

void Draw(const DotBlock& block, Sheet& sheet) {
  const auto [first, end] = sheet.Reach(block.y, block.lines);
  const int slot = SlotOf(block.color);
  const int largest = (1 << block.bits) - 1;
  // The largest dot covers its pixel, the others their share of it.
  ForEachDot(
      block, sheet.width(), first, end, kSlots, [&](int64_t y) { return sheet.Row(y); },
      [&](uint8_t* pixel, int size) {
        pixel[slot] = std::min(0xFF, pixel[slot] + size * kThirds / largest);
      });
}

Image Render(const DotPage& page) {
  InkReach ink;
  PieceOrder order;
  for (const DotBlock& block : page.blocks) {
    ink.Fit(block);
    order.Fit(block.y);
  }
  Image drawn;
  Sheet sheet = BlankSheet(page, ink, [&](const Image& rows) {
    drawn.pixels.insert(drawn.pixels.end(), rows.pixels.begin(), rows.pixels.end());
    drawn.height += rows.height;
  });
  drawn = Image::Filled(sheet.drawn_width(), 0, 3, 0);
  sheet.KeepOpen(order.back);
  for (const DotBlock& block : page.blocks) Draw(block, sheet);
  sheet.Finish();
  return drawn;
}

}  // namespace kvcg::tools
