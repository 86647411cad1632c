#include "resource/link_keys.h"

namespace kvcg {

void CLRKeySet::Init() {
  using enum LinkKey;
  m_values.clear();
  for (const LinkKey key :
       {kBorderless, kSilentFeed, kFastFeed, kBandingCorrection, kCompositeBlack, kPageLanguage,
        kBorm, kFmat, kLanguage3, kPixelShift}) {
    Set(key, 0);
  }
}

void CLRKeySet::InitInkSetData() {
  for (int index = 0; index < kInkSetKeys; ++index) SetInkSetByte(index, kAny);
}

void CLRKeySet::Set(LinkKey key, int value) { m_values[key] = static_cast<uint16_t>(value); }

void CLRKeySet::SetInkSetByte(int index, int value) {
  Set(static_cast<LinkKey>(static_cast<int>(LinkKey::kInkSetByte0) + index), value);
}

uint16_t CLRKeySet::GetLRTargetKey(uint16_t key_type) const {
  const auto found = m_values.find(static_cast<LinkKey>(key_type));
  return found != m_values.end() ? found->second : kAny;
}

}  // namespace kvcg
