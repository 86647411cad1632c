// The frame of a page-language job, which carries settings and page feeds but no image.
#pragma once

#include <optional>

#include "commands/generator.h"

namespace kvcg {

class CMWCmd_QPAGE : public CMWCmd {
 public:
  using CMWCmd::CMWCmd;

  void SendStartDocCmd(int) override;
  // Sends the page set-up only if the last SetColorOption changed a value.
  void SendStartPageCmd(int) override;
  void SendEndPageCmd() override;
  void SendEndDocCmd() override;

  void SetColorOption(int brightness, int contrast, int saturation, int red, int green, int blue,
                      int gamma) override;
  void ResetColorOption();

 private:
  struct ColorOptions {
    ColorAdjustments adjustments;
    int gamma;
    bool operator==(const ColorOptions&) const = default;
  };

  void SendPageSetUp(const ColorOptions& color);

  std::optional<ColorOptions> m_color;
  bool m_color_changed = false;
  bool m_started = false;  // the document has switched into the page language
};

}  // namespace kvcg
