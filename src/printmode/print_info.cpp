/*
 * Packs four unit words into 32 bits; an unset first word still contributes 0xFF, not 0.
 */
#include "printmode/print_info.h"

namespace kvcg {

uint32_t tagPRTINFOSTRUCT::PackedUnit() const {
  const auto byte = [](uint16_t unit) { return unit == kUnset ? 0u : unit & 0xFFu; };
  return (ModeData.wIRACUnit & 0xFFu) | byte(ModeData.wIRACUnit1) << 8 |
         byte(ModeData.wIRACUnit2) << 16 | byte(ModeData.wIRACUnit3) << 24;
}

}  // namespace kvcg
