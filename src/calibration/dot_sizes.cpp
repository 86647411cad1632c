/*
 * Loads dot-size data when the objects are built, as one block or as one resource for each ink,
 * and finds an ink's data by its position in the ink list.
 */
#include "calibration/dot_sizes.h"

namespace kvcg::calibration {

BlockDotSizes::BlockDotSizes(ResourceManager& resources, ResourceKey key, int missing_code)
    : m_sml(resources.Load(key, missing_code, CDG_DQMCreateSmlResParser)) {}

InkDotSizes::InkDotSizes(ResourceManager& resources, Bytes inks, int no_id_code) : m_inks(inks) {
  for (size_t i = 0; i < inks.size(); ++i) {
    const auto key = resources.InkDotSizesKey(inks[i]);
    if (!key) throw no_id_code;
    // Stored at the ink's own position in m_inks, which Of relies on.
    m_resources[i] = resources.Load(*key, no_id_code + 1, CDG_DQMCreateSlutSmlResParser);
  }
}

const SlutSmlResParser& InkDotSizes::Of(uint8_t ink) const {
  // Static, so that the reference returned for an ink outside the list stays valid.
  static constexpr SlutSmlResParser kNotHeld;
  const auto position = PositionOf(ink, m_inks);
  return position ? m_resources[*position] : kNotHeld;
}

}  // namespace kvcg::calibration
