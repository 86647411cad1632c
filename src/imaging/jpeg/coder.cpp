/*
 * Takes blocks of samples through transform, quantisation and Huffman coding into the output
 * stream. The blocks of an MCU become quantised coefficients one by one, and FirstCodeHuffman
 * scans and codes each. The DC predictors in m_coders carry over from one block to the next, so
 * blocks must be coded in stream order. ConvTable has to run after a change of steps and before
 * coding, since the transforms read the factors and divisors derived there.
 */
#include "imaging/jpeg/coder.h"

#include <algorithm>

namespace kvcg {

using namespace jpeg;

namespace {

template <class Sample, class Visitor>
void ForEachBlock(const Mcu<Sample>& mcu, Visitor visit) {
  for (int i = 0; i < mcu.luma_blocks; ++i) visit(kY, mcu.luma[i]);
  visit(kCb, mcu.cb);
  visit(kCr, mcu.cr);
}

Scan ScanBlock(const Coefficients& block) {
  Scan scan{};
  // Running from the last position down lets each doubling move the later bits up, so position n
  // ends at bit n: nonzero values at positions 0 and 3 alone give 9.
  for (int i = kBlockSize - 1; i >= 0; --i) {
    const int32_t value = block[kZigzag[i]];
    // Clipping keeps a large value from wrapping, as 256 would become 0. CodeBlock takes the full
    // value from the block when the combined table has no code.
    scan.saturated[i] = static_cast<int8_t>(std::clamp(value, INT8_MIN, INT8_MAX));
    scan.nonzero = scan.nonzero * 2 + (value != 0);
  }
  return scan;
}

}  // namespace

void CJpegCoder::InitCoder() {
  SetJpegQuality(kYQuantumT, kCQuantumT);
  m_pattern.dct = SDataPattern::Dct::kNormal;
  for (const Component c : {kY, kCb, kCr}) {
    m_coders[c] = {&m_factors[ClassOf(c)], SelectHuffmanTables(ClassOf(c), false, false)};
  }
}

void CJpegCoder::SetJpegQuality(const Steps& luma, const Steps& chroma) {
  m_steps = {luma, chroma};
}

void CJpegCoder::ConvTable() {
  for (const TableClass table_class : {kLuma, kChroma}) {
    m_factors[table_class] = MakeFloatFactors(m_steps[table_class], FineDc(), FineAc());
    m_divisors[table_class] = MakeDivisors(m_steps[table_class]);
  }
  for (const Component c : {kY, kCb, kCr}) {
    // Replaces the tables alone and so keeps the DC predictor.
    m_coders[c].tables = SelectHuffmanTables(ClassOf(c), FineDc(), FineAc());
  }
}

void CJpegCoder::YuvToHuffman_Float(const Mcu<float>& mcu) {
  ForEachBlock(mcu, [&](Component c, const Block<float>& samples) {
    FirstCodeHuffman(c, DctAndQtiz_Chen_Float(samples, m_factors[ClassOf(c)]));
  });
}

void CJpegCoder::YuvToHuffman(const Mcu<int16_t>& mcu) {
  const auto dct =
      m_pattern.dct == SDataPattern::Dct::kQuick ? DctAndQtiz_Chen_Quick : DctAndQtiz_Chen;
  // The divisors are made from the plain steps, so a finer DC has to be requested here.
  const auto accuracy = FineDc() ? JPEG_DC_ACCURACY::k16Bit : JPEG_DC_ACCURACY::k8Bit;
  ForEachBlock(mcu, [&](Component c, const Block<int16_t>& samples) {
    FirstCodeHuffman(c, dct(samples, m_divisors[ClassOf(c)], accuracy));
  });
}

void CJpegCoder::Mono_YuvToHuffman(const Block<int16_t>& samples) {
  Block<float> converted;
  std::copy(samples.begin(), samples.end(), converted.begin());
  FirstCodeHuffman(kY, DctAndQtiz_Chen_Float(converted, m_factors[kLuma]));
}

void CJpegCoder::FirstCodeHuffman(Component component, const Coefficients& block) {
  // The packer is a local copy, so the new bits reach the stream only through Return.
  BitPacker packer = m_stream.Borrow();
  CodeBlock(packer, m_coders[component], block, ScanBlock(block));
  m_stream.Return(packer);
}

void CJpegCoder::CodeHuffmanUniColor(Component component, int dc) {
  BitPacker packer = m_stream.Borrow();
  CodeDc(packer, m_coders[component], dc);
  // The end-of-block code stands for all 63 AC zeros.
  packer.Put(m_coders[component].tables.ac->codes[kEobPosIdx]);
  m_stream.Return(packer);
}

size_t CJpegCoder::WholeLength() const {
  if (m_stream.spilled() > 0) throw ERR::kBadArgument;
  return m_stream.position();
}

}  // namespace kvcg
