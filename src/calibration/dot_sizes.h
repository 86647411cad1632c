// The dot-size data of a print mode, in the form of either command language.
#pragma once

#include "calibration/formats/engine_formats.h"
#include "calibration/formats/slut_sml.h"
#include "calibration/resource_manager.h"

namespace kvcg::calibration {

// Everything about an ink that is not held reads as 0.
class DotSizes {
 public:
  virtual ~DotSizes() = default;

  virtual int cb_getSmlGradNum(uint8_t ink) const = 0;
  virtual int cb_getSmlDotNum(uint8_t ink) const = 0;
  virtual int cb_getSmlDotWeight(uint8_t ink, int dot) const = 0;
  virtual int cb_getSmlGenerateRate(uint8_t ink, int dot, int gradation) const = 0;
  virtual std::optional<ChangeTable> cb_getSmlChgData(uint8_t) const { return std::nullopt; }
};

// Command language 2: the colour engine's block for all inks.
class BlockDotSizes final : public DotSizes {
 public:
  // Throws as ResourceManager::Load does.
  BlockDotSizes(ResourceManager& resources, ResourceKey key, int missing_code);

  int cb_getSmlGradNum(uint8_t ink) const override { return CDG_DQMGetSmlGradNum(m_sml, ink); }
  int cb_getSmlDotNum(uint8_t ink) const override { return CDG_DQMGetSmlDotNum(m_sml, ink); }
  int cb_getSmlDotWeight(uint8_t ink, int dot) const override {
    return CDG_DQMGetSmlDotWeight(m_sml, ink, dot);
  }
  int cb_getSmlGenerateRate(uint8_t ink, int dot, int gradation) const override {
    return CDG_DQMGetSmlGenerateRate(m_sml, ink, dot, gradation);
  }

 private:
  SmlResParser m_sml;
};

// Command language 3: a resource for each ink, which the host names.
class InkDotSizes final : public DotSizes {
 public:
  // Throws `no_id_code`, or one of the two after it for a missing or a malformed resource.
  InkDotSizes(ResourceManager& resources, Bytes inks, int no_id_code);

  const SlutSmlResParser& Of(uint8_t ink) const;

  int cb_getSmlGradNum(uint8_t ink) const override { return Of(ink).gradations; }
  int cb_getSmlDotNum(uint8_t ink) const override { return Of(ink).dot_count; }
  int cb_getSmlDotWeight(uint8_t ink, int dot) const override {
    return CDG_DQMGetSlutSmlDotWeight(Of(ink), dot);
  }
  int cb_getSmlGenerateRate(uint8_t ink, int dot, int gradation) const override {
    return CDG_DQMGetSlutSmlGenerateRate(Of(ink), dot, gradation);
  }
  std::optional<ChangeTable> cb_getSmlChgData(uint8_t ink) const override { return Of(ink).change; }

 private:
  Bytes m_inks;
  std::array<SlutSmlResParser, kMaxOutputInks> m_resources;
};

}  // namespace kvcg::calibration
