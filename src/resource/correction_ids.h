// The printer identification block. It carries one-byte identifiers that tell how far each dot
// size of this very printer is from its nominal weight.
#pragma once

#include <optional>

#include "platform/byte_reader.h"

namespace kvcg {

struct PrinterIdBlock {
  Bytes whole;  // cut to the length that it states
  Bytes ids;    // empty when that length leaves room for none
};

// Nothing for a block of an unknown form, or one that is shorter than it says.
inline std::optional<PrinterIdBlock> ReadPrinterIdBlock(Bytes block) try {
  ByteReader in(block);
  const int form = in.U8();
  if (form != ' ' && form != '0') return std::nullopt;
  const Bytes body = in.Take(form == ' ' ? in.U8() : in.U16());
  return PrinterIdBlock{block.first(in.position()), body.subspan(body.empty() ? 0 : 1)};
} catch (const Truncated&) {
  return std::nullopt;
}

}  // namespace kvcg
