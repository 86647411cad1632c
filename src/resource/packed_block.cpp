/*
 * Unpacks a block whose opening magic says whether its content is plain or a LUT. UnpackBlock
 * checks the magic and has DQMDecompress decode the stream behind it; a LUT then goes to
 * InterleavePlanes, which locates the table by the version text and rearranges it in place.
 * Failures travel as thrown int codes, and UnpackBlock and InterleavePlanes turn a read past the
 * end into such a code.
 */
#include "resource/packed_block.h"

#include <algorithm>

#include "platform/byte_reader.h"

namespace kvcg {
namespace {

constexpr std::string_view kPlainMagic = "\x7A\xCF\x86\x5C\x7D\x90\x3C\xB9";
constexpr std::string_view kLutMagic = "\x7A\xCF\x86\x5C\x7D\x90\x3C\xBA";

// Where a LUT resource keeps its table.
struct LutTable {
  size_t offset;
  size_t nodes;
  size_t node_size;
};

// The table follows the positions of the grid lines, one byte each.
LutTable TableAfterGrid(ByteReader in, Bytes grid_sizes, size_t node_size) {
  // Grid sizes 17, 17 and 17 with a node size of 4 skip 51 position bytes and give 4913 nodes, so
  // 19652 bytes must follow.
  size_t nodes = 1;
  for (const uint8_t size : grid_sizes) {
    in.Skip(size);
    nodes *= size;
  }
  if (node_size == 0) throw kErrPackedLut;
  in.Require(nodes, node_size);
  return {in.position(), nodes, node_size};
}

LutTable FindTableInOlderLayout(ByteReader in) {
  in.Seek(72);
  const Bytes grid_sizes = in.Take(3);
  const size_t node_size = in.U8();
  return TableAfterGrid(in, grid_sizes, node_size);
}

LutTable FindTableInChunkLayout(ByteReader in) {
  // If the tag never turns up, the search ends by running off the end, which InterleavePlanes
  // turns into kErrPackedLut.
  in.Seek(16);
  while (!in.Match("clut")) in.Skip(4);
  in.Seek(in.U32());
  if (!in.Match("clut")) throw kErrPackedLut;
  const int dimension = in.U8();
  const size_t node_size = in.U8();
  in.Skip(1);
  if (dimension != 3 && dimension != 4) throw kErrPackedLut;
  const Bytes grid_sizes = in.Take(dimension);
  in.Skip(node_size);
  return TableAfterGrid(in, grid_sizes, node_size);
}

LutTable FindTable(Bytes lut) {
  ByteReader in(lut);
  if (!in.Match("KV")) throw kErrPackedLut;
  const std::string_view version = in.At(14).Text(3);
  // For example, "155" takes the chunk layout, but "255" is refused, since a leading 2 demands a
  // second character from 1 to 3.
  if (version[0] == ' ' || version[0] == '2') {
    if (version[1] < '1' || version[1] > '3') throw kErrPackedLut;
    return FindTableInOlderLayout(in);
  }
  if (version.substr(1) != "55") throw kErrPackedLut;
  return FindTableInChunkLayout(in);
}

void InterleavePlanes(MutableBytes lut, Heap& heap) {
  const LutTable table = TruncatedAs(kErrPackedLut, [&] { return FindTable(lut); });
  const MutableBytes nodes = lut.subspan(table.offset, table.nodes * table.node_size);
  // The planes are copied first because the nodes overwrite them. Two nodes of three bytes, stored
  // as a0 a1 b0 b1 c0 c1, become a0 b0 c0 a1 b1 c1.
  const Vector<uint8_t> planes(nodes.begin(), nodes.end(), heap);
  for (size_t plane = 0; plane < table.node_size; ++plane) {
    for (size_t node = 0; node < table.nodes; ++node) {
      nodes[node * table.node_size + plane] = planes[plane * table.nodes + node];
    }
  }
}

}  // namespace

Vector<uint8_t> DQMDecompress(ByteReader in, PackedStreamDecoder& decoder, Heap& heap) {
  // The length counts the size field too: a length of 104 leaves 100 coded bytes, for which at
  // most 271136 unpacked bytes are plausible.
  ByteReader stream = in.Sub(in.U32());
  const uint32_t size = stream.U32();
  if (!IsPlausibleUnpackedSize(size, stream.remaining())) throw kErrPackedStream;
  Vector<uint8_t> content(size, heap);
  // Its length field bounds the stream, and the format lets zeros stand for what it leaves out.
  if (decoder.Decode(stream.Rest(), size, content, PastTheEnd::kZeros) != UnpackResult::kComplete) {
    throw kErrPackedStream;
  }
  return content;
}

bool IsPackedBlock(Bytes block) {
  return AsText(block).starts_with(kPlainMagic) || AsText(block).starts_with(kLutMagic);
}

Vector<uint8_t> UnpackBlock(Bytes block, PackedStreamDecoder& decoder, Heap& heap) {
  ByteReader in(block);
  const bool is_lut = in.Match(kLutMagic);
  if (!is_lut && !in.Match(kPlainMagic)) throw kErrPackedStream;
  Vector<uint8_t> content =
      TruncatedAs(kErrPackedStream, [&] { return DQMDecompress(in, decoder, heap); });
  if (is_lut) InterleavePlanes(content, heap);
  return content;
}

}  // namespace kvcg
