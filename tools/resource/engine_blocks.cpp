// All fields are little-endian, and offsets count from the start of their block.
#include "tools/resource/engine_blocks.h"

#include <algorithm>
#include <numeric>

#include "platform/byte_writer.h"
#include "tools/resource/packer.h"

namespace kvcg::tools {
namespace {

constexpr int kFullRate = 4080;
// Stands for an empty name, so the numbers of real names must stay below it.
constexpr int kAnyName = 255;
// Where the chunk list of a LUT block starts: 2 + 12 + 6 + 4 bytes come before it.
constexpr size_t kLutDirectory = 24;

template <class Values>
void Bytes8(ByteWriter& out, const Values& values) {
  for (const int value : values) out.U8(value);
}

// Negative values, as the toning has, end up in two's complement: -75 becomes 65461.
template <class Values>
void Words16(ByteWriter& out, const Values& values) {
  for (const int value : values) out.U16(value);
}

// Makes the 32-bit field at `field` point to what is written next.
void PointHere(ByteWriter& out, size_t field) { out.PatchLe<uint32_t>(field, out.size()); }

// Gives 8 bytes, which the fixed offsets of the callers count on. A literal passed here ends at
// its first zero byte, so the magic must not contain one.
ByteWriter WithMagic(std::string_view magic) {
  ByteWriter out;
  out.U32(0).Text(magic);
  return out;
}

std::string Names(const std::string& prefix, int first, int last) {
  std::string line;
  for (int n = first; n <= last; ++n) line += prefix + std::to_string(n) + " ";
  return line + "\r\n";
}

// The first five fields are parted by spaces, the 14 numbers each follow a tab. Their order is
// that of the column titles in IndexBlock, not of the struct: the second SML and the rate come
// before the dither. The gamma pair is written twice, for the cDb and the mDb columns.
std::string IndexLine(const IndexMode& mode) {
  std::string line = "M" + std::to_string(mode.media) + " D" + std::to_string(mode.doc_type) +
                     " H" + std::to_string(mode.halftone) + " " + mode.ink_set + " " + mode.micro;
  const auto [gamma_0, gamma_255] = mode.double_gamma;
  for (const int number : {mode.sub_type, mode.h_resolution, mode.v_resolution, mode.bits, mode.lut,
                           mode.sml, mode.second_sml, mode.rate, mode.dither, mode.dither_offset,
                           gamma_0, gamma_255, gamma_0, gamma_255}) {
    line.append("\t").append(std::to_string(number));
  }
  return line + "\r\n";
}

// Writes the list, and returns each mode's number in it.
std::vector<int> WriteNames(ByteWriter& out, const std::vector<CorrectionMode>& modes,
                            std::string CorrectionMode::*field) {
  std::vector<std::string> names;
  std::vector<int> numbers;
  for (const CorrectionMode& mode : modes) {
    const std::string& name = mode.*field;
    // For a new name this is the old length of the list, which is the index it gets when pushed.
    // The names MW1, empty, MW2, MW1 give 0, 255, 1, 0.
    const auto position = std::ranges::find(names, name) - names.begin();
    if (!name.empty() && position == std::ssize(names)) names.push_back(name);
    numbers.push_back(name.empty() ? kAnyName : static_cast<int>(position));
  }
  out.U8(names.size());
  for (size_t i = 0; i < names.size(); ++i) out.U8(names[i].size()).Text(names[i]).U8(i);
  return numbers;
}

}  // namespace

Block IndexBlock(const std::vector<IndexMode>& modes) {
  std::string text =
      "//0100\r\n"
      "Print modes\r\n"
      "media DocType Halftone ink_set Micro subType H-RES V-RES OUT_BIT CMM-ID SMB-ID bSMB-ID "
      "INK-ID ubec_dither ubec_vinfo cDbG0 cDbG255 mDbg0 mDbg255\r\n";
  // Starts at 1 so that the list of media names M1 even without modes. With media 1 and 4 in use
  // it runs through M2 and M3 too.
  int last_media = 1;
  for (const IndexMode& mode : modes) {
    text += IndexLine(mode);
    last_media = std::max(last_media, mode.media);
  }
  text += "//\r\n" + Names("H", 0, 6) + "1 " + Names("M", 1, last_media) + Names("D", 0, 18) +
          Names("D", 0, 18);
  return {text.begin(), text.end()};
}

// Spreads the points over 0 to 255, rounded to the nearest: 3 points give 0, 128, 255, and 256
// points give each value once. Needs at least 2 points, since it divides by points - 1.
std::vector<int> EvenGrid(int points) {
  std::vector<int> grid(points);
  for (int i = 0; i < points; ++i) grid[i] = (255 * i + (points - 1) / 2) / (points - 1);
  return grid;
}

// PackedLutBlock reads the dimension, ink count and grid size back from bytes 4, 5 and 7 and works
// out the header's length from them, so a change to this layout must be made there too.
Block ColorLutChunk(int dimension, const std::vector<int>& inks, const std::vector<int>& grid,
                    const InkFunction& values) {
  ByteWriter out;
  out.Text("clut").U8(dimension).U8(inks.size()).U8(1).Fill(dimension, grid.size());
  Bytes8(out, inks);
  size_t nodes = 1;
  // Writes the same grid for each axis and, along the way, raises its size to the dimension: 17
  // points on 3 axes make 4913 nodes.
  for (int axis = 0; axis < dimension; ++axis, nodes *= grid.size()) Bytes8(out, grid);

  std::vector<int> color(dimension);
  for (size_t node = 0; node < nodes; ++node) {
    // The node number is read as digits in base grid size, the last axis changing fastest. With 17
    // points and 3 axes, node 18 is grid points 0, 1, 1.
    size_t rest = node;
    for (int axis = dimension - 1; axis >= 0; --axis, rest /= grid.size()) {
      color[axis] = grid[rest % grid.size()];
    }
    // Must give one value per ink, or the nodes no longer have the size that the header tells.
    Bytes8(out, values(color));
  }
  return out.Release();
}

Block MonoLutChunk(const std::vector<int>& grid, const InkFunction& values) {
  ByteWriter out;
  out.Text("mlut").U8(1).U8(1).U8(0).U8(grid.size());
  Bytes8(out, grid);
  for (const int gray : grid) Bytes8(out, values({gray}));
  return out.Release();
}

Block GrayLutChunk(const std::vector<int>& inks, const std::vector<int>& grid, int gamma,
                   const InkFunction& values) {
  constexpr int kUpTo255 = 2;
  ByteWriter out;
  out.Text("egry").U8(1).U8(inks.size()).U8(1).U8(grid.size());
  out.U16(gamma).U8(0).U8(kUpTo255).U16(0);
  Bytes8(out, inks);
  Bytes8(out, grid);
  // Words, although the values end at 255; the colour and mono tables store bytes.
  for (const int gray : grid) Words16(out, values({gray}));
  return out.Release();
}

// No count is stored with the values.
Block ValueChunk(std::string_view id, const std::vector<int>& values) {
  ByteWriter out;
  Words16(out.Text(id), values);
  return out.Release();
}

Block PhotoLutChunk(const std::vector<int>& inks, int gamma, const InkFunction& values) {
  constexpr int kUpTo65280 = 3;
  const std::vector<int> grid = EvenGrid(256);
  ByteWriter out;
  // The grid size takes 16 bits here, as 256 would not fit the single byte that the other tables
  // use.
  out.Text("mgzt").U8(1).U8(inks.size()).U8(0).U16(grid.size());
  out.U16(gamma).U8(0).U8(kUpTo65280).U16(0);
  Bytes8(out, inks);
  Bytes8(out, grid);
  for (const int gray : grid) Words16(out, values({gray}));
  return out.Release();
}

Block InkLimitChunk(int total_duty) {
  constexpr int kAllInks = 20;
  // The duty needs 16 bits: two full inks are already 510.
  return ByteWriter().Text("inkd").U8(0).U8(1).U8(kAllInks).U16(total_duty).Release();
}

Block ToningChunk(int percent) {
  constexpr int kTypes = 5;
  constexpr int kInPercent = 1;
  ByteWriter out;
  out.Text("ctcn").U8(kTypes).U8(0).U8(4).U8(kInPercent);
  for (int type = 1; type <= kTypes; ++type) out.U8(type);
  for (int range = 0; range < 3; ++range) Words16(out, std::array{75, -75});
  // Rates are stored for the two edges, then for positions 1, 2, 3 and 4.
  for (int type = 0; type < kTypes; ++type) Words16(out, std::array{0, 50, -50, 25});
  for (int type = 0; type < kTypes; ++type) {
    // The rates grow evenly with the position, 75 being the edge: 50 gets two thirds and 25 one
    // third. For 30 percent they are 30, -30, 0, 20, -20, 10. Division cuts towards zero, so both
    // sides stay equal in size.
    Words16(out, std::array{percent, -percent, 0, percent * 2 / 3, -percent * 2 / 3, percent / 3});
  }
  return out.Release();
}

Block LutBlock(const std::vector<Block>& chunks) {
  ByteWriter out;
  out.Text("KV").Fill(12).Text("055100").U32(chunks.size());
  // The id is copied from the chunk's own first four bytes, so no chunk may be shorter. The offset
  // stays 0 until the chunk is written below.
  for (const Block& chunk : chunks) out.Append(Bytes(chunk).first(4)).U32(0);
  for (size_t i = 0; i < chunks.size(); ++i) {
    PointHere(out, kLutDirectory + 8 * i + 4);
    out.Append(chunks[i]);
  }
  return out.Release();
}

Block PackedLutBlock(const std::vector<Block>& chunks) {
  const Block& color = chunks.at(0);
  const size_t dimension = color.at(4);
  const size_t node_size = color.at(5);
  // The length of what ColorLutChunk writes before the nodes. For 3 axes, 4 inks and 17 points it
  // is 7 + 3 + 4 + 51 = 65. The first axis's grid size is taken for all axes.
  const size_t header = 7 + dimension + node_size + dimension * color.at(7);
  // The first chunk follows the directory directly, so with a single chunk and a header of 65 the
  // nodes start at 24 + 8 + 65 = 97.
  return PackLutBlock(LutBlock(chunks), kLutDirectory + 8 * chunks.size() + header,
                      (color.size() - header) / node_size, node_size);
}

Block DotSizeBlock(const std::vector<DotSizeInk>& inks, int levels) {
  enum TableType { kInks, kDots, kGammas, kRates, kTableTypes };
  ByteWriter out = WithMagic("\xFB\x69\xF7\xDC");
  out.U32(5).U32(20).U16(levels).U16(0).U8(kTableTypes);

  // Every ink has a record of its own in each table.
  std::array<std::vector<size_t>, kTableTypes> offset_fields;
  for (int type = 0; type < kTableTypes; ++type) {
    // The third byte is the size of an entry: the ink table has a code before each offset, the
    // others the offset alone. Those are matched to inks by order only, so all four lists must run
    // in the same order.
    out.U8(type).U8(inks.size()).U8(type == kInks ? 5 : 4);
    for (const DotSizeInk& ink : inks) {
      if (type == kInks) out.U8(ink.code);
      offset_fields[type].push_back(out.size());
      out.U32(0);
    }
  }

  for (size_t i = 0; i < inks.size(); ++i) {
    const DotSizeInk& ink = inks[i];
    const size_t dots = ink.weights.size();
    PointHere(out, offset_fields[kInks][i]);
    out.U8(i).U8(255);
    PointHere(out, offset_fields[kDots][i]);
    out.U8(2).U16(kFullRate).U8(dots);
    for (const int weight : ink.weights) out.U16(10 * weight).U32(0);
    PointHere(out, offset_fields[kGammas][i]);
    Words16(out.U8(0), ink.double_gamma);
    PointHere(out, offset_fields[kRates][i]);
    out.U16(0).U8(i).U8(dots).U8(i).U8(0);
    for (size_t dot = 0; dot < dots; ++dot) {
      // The function is asked again for each dot size and must give the same answer each time;
      // at() throws where it returns too few rates.
      for (int level = 0; level < levels; ++level) out.U16(ink.rates(level).at(dot));
    }
  }
  return out.Release();
}

Block RateBlock(const std::vector<RateInk>& inks) {
  // The first ink sets the number of columns, on which first_line depends, so every ink needs as
  // many lines. Throws when there are no inks.
  const size_t columns = inks.at(0).lines.size();
  ByteWriter out;
  out.Text("\xA9\x81\x55\x27\x40\xAA\x35\x4A").U16(1).PadTo(16);
  out.U16(256).U8(inks.size()).U8(columns).U8(1).PadTo(32);

  // The lines are gathered apart, since their offsets are written before them. With 2 inks and 3
  // columns they start at 32 + 2 * 8 = 48, and each takes 8 bytes.
  const size_t first_line = out.size() + inks.size() * (2 + 2 * columns);
  ByteWriter lines;
  for (const RateInk& ink : inks) {
    out.U16(ink.code);
    for (const auto& line : ink.lines) {
      // 0 marks a missing line; no real one can start there, behind the header. Offsets have 16
      // bits, so all lines must start below 65536.
      out.U16(line ? first_line + lines.size() : 0);
      if (line) Words16(lines, *line);
    }
  }
  return out.Append(lines.bytes()).Release();
}

Block ConfigBlock(const std::vector<CorrectionMode>& modes, int value_size) {
  ByteWriter out;
  // The three 32-bit fields at 16, 20 and 24 will point to the micro names, the ink sets and the
  // modes.
  out.Text("HL<c").U32(0).U16(value_size + 1).PadTo(16).Fill(12);
  PointHere(out, 16);
  const std::vector<int> micros = WriteNames(out, modes, &CorrectionMode::micro);
  PointHere(out, 20);
  const std::vector<int> ink_sets = WriteNames(out, modes, &CorrectionMode::ink_set);
  PointHere(out, 24);
  // Taken after the count byte, so it is where the first 8-byte mode record starts; the offset in
  // its second half is filled in below.
  const size_t first_mode = out.U8(modes.size()).size();
  for (size_t i = 0; i < modes.size(); ++i) {
    out.U8(modes[i].output_type).U8(modes[i].bits).U8(micros[i]).U8(ink_sets[i]).U32(0);
  }

  for (size_t i = 0; i < modes.size(); ++i) {
    PointHere(out, first_mode + 8 * i + 4);
    // At least 1, so that an ink without positions still gets an entry.
    size_t widest = 1;
    for (const auto& entry : modes[i].positions) widest = std::max(widest, entry.size());
    out.U8(modes[i].positions.size()).U8(widest);
    for (std::vector<int> entry : modes[i].positions) {
      // Makes all entries equally long: {3, 4} and {5} become 3, 4, 5, -1, where -1 is stored with
      // all bits set.
      entry.resize(widest, -1);
      value_size == 1 ? Bytes8(out, entry) : Words16(out, entry);
    }
  }
  return out.Release();
}

Block MatrixDitherBlock(const Thresholds& matrix, int bits) {
  ByteWriter out = WithMagic("\xCF\xF9\x2E\x47");
  out.U8(3).U8(3).U16(32).U16(matrix.width).U16(matrix.height).U32(kFullRate).U16(0);
  // Whole bytes and remaining bits per threshold: 12 gives 1 and 4, 16 gives 2 and 0. As only one
  // shift may be set, the sum is that shift and the flag tells which it is.
  out.U8(bits / 8).U8(bits % 8).U16(matrix.h_shift + matrix.v_shift).U8(matrix.h_shift != 0);
  out.PadTo(32);

  uint32_t pending = 0;
  int pending_bits = 0;
  for (const int threshold : matrix.values) {
    // Packs from the low bits up, across row ends without padding. With 12 bits, 0xABC and 0x123
    // become the bytes BC 3A 12. A threshold wider than `bits` would spill into the next one.
    pending |= threshold << pending_bits;
    for (pending_bits += bits; pending_bits >= 8; pending_bits -= 8, pending >>= 8) out.U8(pending);
  }
  // An odd number of 12-bit thresholds leaves 4 bits, which go into the low half of a last byte.
  if (pending_bits > 0) out.U8(pending);
  return out.Release();
}

Block UnitBlockDitherBlock(const Thresholds& matrix, int block_width, int block_height) {
  constexpr int kHeaderSize = 72;
  const int places = block_width * block_height;
  const int across = matrix.width / block_width;
  // Counts whole blocks only, so the matrix should be a multiple of the block both ways.
  const int blocks = across * (matrix.height / block_height);
  ByteWriter out = WithMagic("\xE7\xCB\x0D\x1E");
  out.U32(2).U32(kHeaderSize).U32(places).U32(block_width).U32(block_height).U32(blocks);
  out.U32(matrix.width).U32(matrix.height).U32(kFullRate).Fill(8);
  out.U32(matrix.h_shift).U32(matrix.v_shift).PadTo(kHeaderSize);

  for (int block = 0; block < blocks; ++block) {
    std::vector<int> thresholds(places);
    for (int place = 0; place < places; ++place) {
      // Blocks run row by row, and so do the places in one. In a matrix 8 wide with blocks of 4 by
      // 2, place 5 of block 3 is x = 5, y = 3.
      const int y = block / across * block_height + place / block_width;
      const int x = block % across * block_width + place % block_width;
      thresholds[place] = matrix.values.at(y * matrix.width + x);
    }
    std::vector<int> sorted = thresholds;
    std::ranges::sort(sorted);
    for (int place = 0; place < places; ++place) {
      // One word holds two separate things: the low 12 bits the threshold next in sorted order,
      // the high 4 the rank of the threshold at this place. 30, 10, 20, 40 give 10, 20, 30, 40
      // with ranks 2, 0, 1, 3. Equal thresholds share the lowest rank. Ranks must stay below 16,
      // so a block can have at most 16 places.
      out.U16(sorted[place] | (std::ranges::find(sorted, thresholds[place]) - sorted.begin())
                                  << 12);
    }
  }
  return out.Release();
}

Block DitherSwitchBlock(const std::vector<std::vector<int>>& areas) {
  const bool several = areas.size() > 1;
  ByteWriter out = WithMagic("\xFC\xF9\x2E\xB8");
  out.U8(several ? 2 : 1).U8(areas.at(0).size()).U8(areas.size()).PadTo(16);
  // A single area has no offsets, and its numbers start at 16. Three areas of 4 inks start at 28,
  // 36 and 44.
  if (several) out.Fill(4 * areas.size());
  for (size_t area = 0; area < areas.size(); ++area) {
    if (several) PointHere(out, 16 + 4 * area);
    Words16(out, areas[area]);
  }
  return out.Release();
}

Block DitherOffsetBlock(const std::vector<std::array<int, 6>>& inks) {
  ByteWriter out = WithMagic("\xE7\xCB\x0D\xFF");
  out.U32(1).U32(20).U32(inks.size());
  // Six single bytes per ink after a header of 20, so the terms of the third ink start at 32.
  for (const auto& terms : inks) Bytes8(out, terms);
  return out.Release();
}

}  // namespace kvcg::tools
