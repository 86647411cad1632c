// Each of these blocks has its magic at byte 4.
#include "engine/data/dither_parser.h"

#include "engine/data/error_slot.h"
#include "engine/data/sml_data.h"
#include "platform/arithmetic.h"
#include "platform/byte_order.h"
#include "platform/byte_reader.h"

namespace kvcg {
namespace {

// The codes run in groups: 495x for the matrix form, 498x and 499x for the UBEC form, 505x for
// offsets and 515x for switches. The magic and version codes of the first group serve both dither
// forms.
enum : int {
  kErrDitherMagic = 4951,
  kErrDitherVersion = 4952,
  kErrMatrixMaximum = 4953,
  kErrMatrixSize = 4954,
  kErrShiftDirection = 4955,
  kErrThresholdWidth = 4956,
  kErrMatrixReserved = 4957,
  kErrUBECOffset = 4980,
  kErrUBECMaximum = 4981,
  kErrUBECSize = 4982,
  kErrBlockShape = 4983,
  kErrBlockSize = 4984,
  kErrBlocksAcross = 4985,
  kErrBlocksDown = 4986,
  kErrBlockCount = 4987,
  kErrTwoShifts = 4988,
  kErrHorizontalShift = 4989,
  kErrVerticalShift = 4990,
  kErrUBECReserved = 4991,
  kErrOffsetMagic = 5051,
  kErrOffsetVersion = 5052,
  kErrOffsetEntry = 5053,
  kErrOffsetDivisor = 5054,
  kErrSwitchMagic = 5151,
  kErrSwitchForm = 5152,
  kErrSwitchInk = 5153,
  kErrSwitchArea = 5154,
  kErrSwitchInkCount = 5155,
  kErrSwitchAreaCount = 5156,
};

constexpr std::string_view kSwitchMagic = "\xFC\xF9\x2E\xB8";
constexpr std::string_view kMatrixMagic = "\xCF\xF9\x2E\x47";
constexpr std::string_view kUBECMagic = "\xE7\xCB\x0D\x1E";
constexpr std::string_view kOffsetMagic = "\xE7\xCB\x0D\xFF";

constexpr uint32_t kUBECHeaderSize = 72;
// A stored entry keeps its threshold in the low 12 bits and an order in the top 4, enough for the
// 16 places of the largest block. 0x5123 is threshold 0x123 with order 5.
constexpr int kThresholdMask = 0xFFF;
constexpr int kOrderShift = 12;
constexpr int kOffsetEntrySize = 6;

// Common entry of the three public parsers: it starts the reader at the magic and hands over to
// the parser for the block's kind.
template <class Parse>
auto ParseFromMagic(Bytes block, Parse parse) {
  return TruncatedAs(kRefused, [&] { return parse(ByteReader(block).At(4)); });
}

// Both forms end as one list of two-byte numbers per area. With kOneArea the list itself starts at
// byte 16; with kAreas a 32-bit position for each area stands there.
DthSwcResParser ReadSwitches(ByteReader in) {
  enum Form { kOneArea = 1, kAreas = 2 };
  RequireOrRecord(in.Match(kSwitchMagic), kErrSwitchMagic);
  const int form = in.U8();
  DthSwcResParser parser;
  parser.ink_count = in.U8();
  RequireOrRecord(parser.ink_count <= kMaxOutputInks, kErrSwitchInkCount);
  RequireOrRecord(form == kOneArea || form == kAreas, kErrSwitchForm);
  // An area count of 0 gets through here and is refused later by ReadDitherNumbers.
  parser.area_count = form == kAreas ? in.U8() : 1;
  // The count must be checked before the loop, which writes into an array of kMaxDitherAreas.
  RequireOrRecord(parser.area_count <= kMaxDitherAreas, kErrSwitchAreaCount);

  // Only kAreas has read an area count, so the two forms stand at different bytes until this seek.
  in.Seek(16);
  for (int area = 0; area < parser.area_count; ++area) {
    parser.areas[area] = (form == kAreas ? in.At(in.U32()) : in).Take(parser.ink_count, 2);
  }
  return parser;
}

// Fields are read in stored order and each read moves on, so no read can be dropped or moved.
DthResParser ReadMatrix(ByteReader in) {
  enum Direction { kVertical, kHorizontal };
  DthResParser dither;
  DthShape& shape = dither.shape;
  RequireOrRecord(in.U8() == 3 && in.U8() == 3, kErrDitherVersion);
  const int offset = in.U16();
  shape.width = in.U16();
  shape.height = in.U16();
  RequireOrRecord(in.U32() == kFullDotRate, kErrMatrixMaximum);
  RequireOrRecord(shape.width > 0 && shape.height > 0, kErrMatrixSize);

  in.Skip(2);
  const int whole_bytes = in.U8();
  const int further_bits = in.U8();
  // The matrix form stores one shift and the axis that it belongs to. The other axis keeps its 0.
  const int shift = in.U16();
  const int direction = in.U8();
  RequireOrRecord(direction <= kHorizontal, kErrShiftDirection);
  (direction == kHorizontal ? shape.h_shift : shape.v_shift) = shift;
  // One whole byte and 4 further bits make 12; two bytes and none make 16.
  dither.threshold_bits = 8 * whole_bytes + further_bits;
  RequireOrRecord(dither.threshold_bits == 12 || dither.threshold_bits == 16, kErrThresholdWidth);
  RequireOrRecord(in.U8() == 0, kErrMatrixReserved);

  // Packed thresholds can end inside a byte, so the size is rounded up: 3 by 3 at 12 bits is 108
  // bits, or 14 bytes. The 64-bit product holds even the largest sides.
  const int64_t bits = int64_t{shape.width} * shape.height * dither.threshold_bits;
  dither.thresholds = in.At(offset).Take(CeilDiv(bits, 8));
  return dither;
}

// Leaves 2 by 4, 4 by 2 and 4 by 4. A 2 by 2 block fails on its size.
void CheckBlockShape(const DthResParser& dither) {
  RequireOrRecord(dither.block_size == 8 || dither.block_size == 16, kErrBlockSize);
  const auto is_side = [](int side) { return side == 2 || side == 4; };
  RequireOrRecord(is_side(dither.block_width) && is_side(dither.block_height) &&
                      dither.block_width * dither.block_height == dither.block_size,
                  kErrBlockShape);
}

DthResParser ReadUBEC(ByteReader in) {
  DthResParser dither;
  DthShape& shape = dither.shape;
  dither.type = DthResType::kUBEC;
  RequireOrRecord(in.U32() == 2, kErrDitherVersion);
  const uint32_t offset = in.U32();
  // The position of the thresholds is stored twice, here and as a distance past the header in the
  // header's last four bytes. The two must agree.
  RequireOrRecord(offset == in.At(68).U32() + kUBECHeaderSize, kErrUBECOffset);
  // The order of this list is the order of the fields in the block.
  for (int* field : {&dither.block_size, &dither.block_width, &dither.block_height,
                     &dither.block_count, &shape.width, &shape.height}) {
    *field = in.I32();
  }
  RequireOrRecord(in.U32() == kFullDotRate, kErrUBECMaximum);
  RequireOrRecord(shape.width > 0 && shape.height > 0, kErrUBECSize);

  // Must run before the remainders below, which divide by the block's sides.
  CheckBlockShape(dither);
  RequireOrRecord(shape.width % dither.block_width == 0, kErrBlocksAcross);
  RequireOrRecord(shape.height % dither.block_height == 0, kErrBlocksDown);
  dither.blocks_across = shape.width / dither.block_width;
  dither.blocks_down = shape.height / dither.block_height;
  RequireOrRecord(dither.block_count == int64_t{dither.blocks_across} * dither.blocks_down,
                  kErrBlockCount);

  in.Seek(52);
  shape.h_shift = in.I32();
  shape.v_shift = in.I32();
  // At most one of the shifts may be positive.
  RequireOrRecord(shape.h_shift <= 0 || shape.v_shift <= 0, kErrTwoShifts);
  // Shifts are whole blocks, so neighbouring tiles still meet at block borders.
  RequireOrRecord(shape.h_shift % dither.block_width == 0, kErrHorizontalShift);
  RequireOrRecord(shape.v_shift % dither.block_height == 0, kErrVerticalShift);
  RequireOrRecord(in.U32() == 0, kErrUBECReserved);

  dither.thresholds = in.At(offset).Take(dither.block_count, dither.block_size, 2);
  return dither;
}

DthResParser ReadDither(ByteReader in) {
  // The second magic is tried at the same byte, so this relies on a failed Match leaving the
  // reader where it was.
  if (in.Match(kMatrixMagic)) return ReadMatrix(in);
  RequireOrRecord(in.Match(kUBECMagic), kErrDitherMagic);
  return ReadUBEC(in);
}

DthOffResParser ReadOffsets(ByteReader in) {
  RequireOrRecord(in.Match(kOffsetMagic), kErrOffsetMagic);
  RequireOrRecord(in.U32() == 1, kErrOffsetVersion);
  // The position is read first and the count second, both from `in`; `entries` is a separate
  // reader at the data.
  ByteReader entries = in.At(in.U32());
  return {entries.Take(in.U32(), kOffsetEntrySize)};
}

// A matrix has a block_count of -1, so every block is out of range for it and the result is -1.
int StoredEntry(const DthResParser& dither, int block, int entry) {
  if (block < 0 || block >= dither.block_count || entry < 0 || entry >= dither.block_size) {
    return -1;
  }
  // Entries take two bytes each: with 16 places, entry 3 of block 2 is at byte 2 * (32 + 3) = 70.
  return LeToUint16(&dither.thresholds[2 * (size_t{1} * block * dither.block_size + entry)]);
}

// An entry holds a multiplier, a divisor and an addend for each of the two axes.
int Offset(const DthOffResParser& parser, int position, int axis, int size) {
  RequireOrRecord(position >= 0 && position < std::ssize(parser.entries) / kOffsetEntrySize,
                  kErrOffsetEntry);
  const Bytes terms = parser.entries.subspan(position * kOffsetEntrySize + 3 * axis, 3);
  RequireOrRecord(terms[1] != 0, kErrOffsetDivisor);
  // Multiplying before dividing keeps the fraction: a size of 128 with terms 1, 4 and 3 gives 128
  // / 4 + 3 = 35.
  return Saturate<int>(int64_t{size} * terms[0] / terms[1] + terms[2]);
}

}  // namespace

DthSwcResParser DQMCreateDthSwcResParser(Bytes block) {
  return ParseFromMagic(block, ReadSwitches);
}

int DQMGetDthResNo(const DthSwcResParser& parser, int area, int position) {
  RequireOrRecord(area >= 0 && area < parser.area_count, kErrSwitchArea);
  RequireOrRecord(position >= 0 && position < parser.ink_count, kErrSwitchInk);
  return LeToUint16(&parser.areas[area][2 * position]);
}

DthResParser DQMCreateDthResParser(Bytes block) { return ParseFromMagic(block, ReadDither); }

int DQMGetDthThresh(const DthResParser& dither, int x, int y) {
  const DthShape& shape = dither.shape;
  if (dither.type != DthResType::kMatrix) return -1;
  if (x < 0 || x >= shape.width || y < 0 || y >= shape.height) return -1;
  // Thresholds are packed without gaps between rows. At 12 bits, the fourth one starts at bit 36,
  // so bytes 4 and 5 are read and shifted down by 4. An even index needs no shift, and the mask
  // drops the neighbour's bits.
  const size_t bit = (size_t{1} * y * shape.width + x) * dither.threshold_bits;
  return LeToUint16(&dither.thresholds[bit / 8]) >> bit % 8 & ((1 << dither.threshold_bits) - 1);
}

int DQMGetDthUBECThresh(const DthResParser& dither, int block, int entry) {
  const int stored = StoredEntry(dither, block, entry);
  // The test comes before the mask, which would turn -1 into 4095.
  return stored < 0 ? -1 : stored & kThresholdMask;
}

int DQMGetDthUBECOrder(const DthResParser& dither, int block, int entry) {
  const int stored = StoredEntry(dither, block, entry);
  return stored < 0 ? -1 : stored >> kOrderShift;
}

DthOffResParser DQMCreateDthOffResParser(Bytes block) { return ParseFromMagic(block, ReadOffsets); }

int DQMGetDthOffsetH(const DthOffResParser& parser, int position, int size) {
  return Offset(parser, position, 0, size);
}

int DQMGetDthOffsetV(const DthOffResParser& parser, int position, int size) {
  return Offset(parser, position, 1, size);
}

}  // namespace kvcg
