// A raster-language job: the printer takes RGB or grey lines and does all colour work itself.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "commands/generator.h"
#include "imaging/bmp_format.h"

namespace kvcg {

// The line converters of the raster language.
namespace BMPFORMAT {
enum TYPE {
  kNone = -1,
  kGray = 3,
  kXrgb = 4,
  kRgb = 9,
  kNeutralRgb = 10,  // grey for a printer that takes only RGB
  kGrayWithX = 11,
  kRgbxBlock = 1000,
  kGrayRgbxBlock = 1001,
  kKxBlock = 1002,
};
}  // namespace BMPFORMAT

class CMWCmd_QRSLR : public CMWCmd {
 public:
  // The job data is that of `parameters`.
  CMWCmd_QRSLR(const tagPRTSTRUCT3_12& parameters, const tagPRTINFOSTRUCT& mode,
               COndelSpooler& spooler, const CMediaOpt& media);

  void SendStartDocCmd(int skip_reset) override;
  void SendStartPageCmd(int page_number) override;
  void SendEndPageCmd() override;
  void SendEndDocCmd() override;
  virtual void SendPageImageProcessingModeCmd(uint32_t /*mode*/) {}

  // Chooses the pixel layout of the lines, and takes the colour settings of `page` if there is one.
  void SetPageQualityParams(int print_format, bool composite_black, bool keep_x,
                            const tagHTSTRUCT3_5* page);

  // Converts `width` RGBX pixels in place and sends them; returns the bytes sent. The long header
  // is used with `long_range` and wherever x or y needs it. Throws for a line that no header can
  // count.
  size_t MakeCommand_RGBData(uint32_t width, uint32_t x, uint32_t y, uint8_t* line,
                             bool long_range);

  // False, and nothing sent, before the first page.
  bool SendSetPageNumSettingCmd();
  // The band in the page's vertical frame; empty unless monochrome-photo values are in use.
  tagRECT ConvertLocalClipRect(const tagRECT* band, const tagRECT* page) const;

  // What the printer wants of a band: the clip, the clip's rows at the band's width, or all of it.
  enum class DataLayout { kClip, kWholeRows, kWholeBand };
  DataLayout data_layout() const { return m_data_layout; }

 protected:
  // No printer asks for other values than these yet.
  DataLayout m_data_layout = DataLayout::kClip;
  std::optional<std::array<int32_t, 8>> m_monochrome_photo;

 private:
  struct LineLayout {
    bool color = false;
    uint8_t size = 0;
    BMPFORMAT::TYPE converter = BMPFORMAT::kNone;
    uint8_t code = 0;  // by which the printer knows it
  };

  LineLayout ChooseLayout(bool color, bool keep_x) const;
  void SetQualityParams(int print_format, bool composite_black, bool keep_x,
                        const tagHTSTRUCT3_5* page);
  void CreateCBMPFormat(BMPFORMAT::TYPE kind, bool keep_x);
  void SendStartDoc_RemoteCmd_FY12();
  void SendStartDoc_RemoteCmd_FY13();
  uint8_t DuplexMode() const;
  void SendMonochromePhoto();
  void SendMechanism();

  LineLayout m_layout;
  uint8_t m_color_correction = 0;
  uint16_t m_gamma = 0;
  uint8_t m_duty_adjustment;
  ColorAdjustments m_adjustments{};
  int m_announced_page = -1;
  bool m_started = false;  // the document has switched into the raster language
  std::unique_ptr<CBMPFormat> m_converter;
  std::vector<uint8_t> m_coded_line;
};

// What the raster-language band processor starts from.
struct tagQRSLR_DATA {
  CMWCmd_QRSLR* generator = nullptr;
  POINT paper_size{};
  POINT print_area{};
  int pixel_format = kPixelRgbx;  // of the bands, after widening
  bool wide_samples = false;
  bool planar = false;
  bool whole_band = false;  // send every band whole, whatever its clip
  bool keep_frame = false;  // as whole_band, and with the frame rows above and below the page
  int first_gap = 0;  // rows of paper above a sheet's first page, which its bands come down by
};

}  // namespace kvcg
