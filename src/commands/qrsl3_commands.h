// The commands of language 3. A job keeps one image of each, patches its fields and sends it again.
#pragma once

#include <optional>
#include <span>

#include "commands/field_command.h"
#include "kvcg/types.h"

namespace kvcg {

constexpr uint16_t QRSL3V1_EndianConvert(uint16_t value) { return __builtin_bswap16(value); }
constexpr uint32_t QRSL3V1_EndianConvert(uint32_t value) { return __builtin_bswap32(value); }

// A command or field that the revision lacks is empty, reads as 0 and ignores its setter.
class CQRSL3V1 {
 public:
  virtual ~CQRSL3V1() = default;

  // The whole command, ready for the spooler.
  Bytes pvGet_SetPrintingQuality() const { return m_qlty.bytes(); }
  Bytes pvGet_SetUserDefinedLUT() const { return m_slut.bytes(); }
  Bytes pvGet_MakePage() const { return m_make.bytes(); }
  Bytes pvGet_Proceed() const { return m_proc.bytes(); }
  Bytes pvGet_EndOfPage() const { return m_endp.bytes(); }
  Bytes pvGet_TerminatePage() const { return m_term.bytes(); }
  Bytes pvGet_MakeImageObject() const { return m_mkim.bytes(); }
  Bytes pvGet_SendData() const { return m_dsnd.bytes(); }

  size_t uiGetLength_SetPrintingQuality() const { return m_qlty.bytes().size(); }
  size_t uiGetLength_SetUserDefinedLUT() const { return m_slut.bytes().size(); }
  size_t uiGetLength_MakePage() const { return m_make.bytes().size(); }
  size_t uiGetLength_Proceed() const { return m_proc.bytes().size(); }
  size_t uiGetLength_EndOfPage() const { return m_endp.bytes().size(); }
  size_t uiGetLength_TerminatePage() const { return m_term.bytes().size(); }
  size_t uiGetLength_MakeImageObject() const { return m_mkim.bytes().size(); }
  size_t uiGetLength_SendData() const { return m_dsnd.bytes().size(); }

  // "qlty": print quality.
  void vSetqltyCommandHeaderSize(uint16_t count) { m_qlty.SetCount(count); }
  uint16_t ucGetqltyCommandHeaderSize() const { return m_qlty.count(); }
  void vSetqltyBlackAndWhitePrinting(uint8_t value) { m_qlty.Set('B', value); }
  uint8_t ucGetqltyBlackAndWhitePrinting() const { return m_qlty.Get('B'); }
  void vSetqltyWeave(uint8_t value) { m_qlty.Set('W', value); }
  uint8_t ucGetqltyWeave() const { return m_qlty.Get('W'); }
  void vSetqltyPrintingDirectionControl(uint8_t value) { m_qlty.Set('D', value); }
  uint8_t ucGetqltyPrintingDirectionControl() const { return m_qlty.Get('D'); }
  void vSetqltyDotSize(uint8_t value) { m_qlty.Set('Z', value); }
  uint8_t ucGetqltyDotSize() const { return m_qlty.Get('Z'); }
  void vSetqltyHorizontalResolution(uint16_t value) { m_qlty.Set('H', value); }
  uint16_t usGetqltyHorizontalResolution() const { return m_qlty.Get('H'); }
  void vSetqltyVerticalResolution(uint16_t value) { m_qlty.Set('V', value); }
  uint16_t usGetqltyVerticalResolution() const { return m_qlty.Get('V'); }
  void vSetqltyHalftone(uint8_t value) { m_qlty.Set('F', value); }
  uint8_t ucGetqltyHalftone() const { return m_qlty.Get('F'); }
  void vSetqltyHtSubType(uint8_t value) { m_qlty.Set('S', value); }
  uint8_t ucGetqltyHtSubType() const { return m_qlty.Get('S'); }
  void vSetqltyIdOfUserDefinedLUT(uint16_t value) { m_qlty.Set('L', value); }
  uint16_t usGetqltyIdOfUserDefinedLUT() const { return m_qlty.Get('L'); }
  void vSetqltyHorizontalDevelopmentResolution(uint16_t value) { m_qlty.Set('X', value); }
  uint16_t usGetqltyDevelopmentResolution() const { return m_qlty.Get('X'); }
  void vSetqltyOverprint(uint16_t value) { m_qlty.Set('E', value); }
  uint16_t usGetqltyOverprint() const { return m_qlty.Get('E'); }
  void vSetqltyUpperSkip(uint8_t value) { m_qlty.Set('J', value); }
  uint8_t ucGetqltyUpperSkip() const { return m_qlty.Get('J'); }
  void vSetqltyUnitNumber(uint32_t value) { m_qlty.Set('G', value); }
  void vSetqltyIntent(int value) { m_qlty.Set('I', value); }
  void vSetqltyCmSubType(int value) { m_qlty.Set('U', value); }
  void vSetqltyPhoto(int gamma, int brightness, int contrast, int saturation, int red, int green,
                     int blue, int ink_count, std::span<const int> duties);

  // "slut": announces the correction tables that follow it.
  void vSetslutId(uint16_t value) { m_slut.Set('I', value); }
  uint16_t usGetslutId() const { return m_slut.Get('I'); }
  void vSetslutDataLength(uint32_t value) { m_slut.Set('+', value); }
  uint32_t ulGetslutDataLength() const { return m_slut.Get('+'); }

  // "make": opens a page. Lengths are in inches over the denominator.
  void vSetmakeDenominator(uint16_t value) { m_make.Set('D', value); }
  uint16_t usGetmakeDenominator() const { return m_make.Get('D'); }
  void vSetmakeSheetWidth(uint32_t value) { m_make.Set('M', value); }
  uint32_t ulGetmakeSheetWidth() const { return m_make.Get('M'); }
  void vSetmakeSheetHeight(uint32_t value) { m_make.Set('N', value); }
  uint32_t ulGetmakeSheetHeight() const { return m_make.Get('N'); }
  void vSetmakeTopMargin(uint32_t value) { m_make.Set('T', value); }
  uint32_t ulGetmakeTopMargin() const { return m_make.Get('T'); }
  void vSetmakeLeftMargin(uint32_t value) { m_make.Set('L', value); }
  uint32_t ulGetmakeLeftMargin() const { return m_make.Get('L'); }
  void vSetmakePrintAreaWidth(uint32_t value) { m_make.Set('W', value); }
  uint32_t ulGetmakePrintAreaWidth() const { return m_make.Get('W'); }
  void vSetmakePrintAreaHeight(uint32_t value) { m_make.Set('H', value); }
  uint32_t ulGetmakePrintAreaHeight() const { return m_make.Get('H'); }
  void vSetmakeArrangement(uint8_t value) { m_make.Set('A', value); }
  uint8_t ucGetmakeArrangement() const { return m_make.Get('A'); }

  // "endp" ends a page.
  void vSetendpEject(uint8_t value) { m_endp.Set('E', value); }
  uint8_t ucGetendpEject() const { return m_endp.Get('E'); }

  // "term" abandons it.
  void vSettermEject(uint8_t value) { m_term.Set('E', value); }
  uint8_t ucGettermEject() const { return m_term.Get('E'); }

  // "mkim": places an image object on the page.
  void vSetmkimObjectNumber(uint16_t value) { m_mkim.Set('#', value); }
  uint16_t usGetmkimObjectNumber() const { return m_mkim.Get('#'); }
  void vSetmkimDenominator(uint16_t value) { m_mkim.Set('D', value); }
  uint16_t usGetmkimDenominator() const { return m_mkim.Get('D'); }
  void vSetmkimHorizontalPosition(uint32_t value) { m_mkim.Set('X', value); }
  uint32_t ulGetmkimHorizontalPosition() const { return m_mkim.Get('X'); }
  void vSetmkimVerticalPosition(uint32_t value) { m_mkim.Set('Y', value); }
  uint32_t ulGetmkimVerticalPosition() const { return m_mkim.Get('Y'); }
  void vSetmkimPrintingAreaWidth(uint32_t value) { m_mkim.Set('W', value); }
  uint32_t ulGetmkimPrintingAreaWidth() const { return m_mkim.Get('W'); }
  void vSetmkimPrintingAreaHeight(uint32_t value) { m_mkim.Set('H', value); }
  uint32_t ulGetmkimPrintingAreaHeight() const { return m_mkim.Get('H'); }
  void vSetmkimVerticalJpegPosition(uint32_t value) { m_mkim.Set('J', value); }
  uint32_t ulGetmkimVerticalJpegPosition() const { return m_mkim.Get('J'); }
  void vSetmkimFormat(uint8_t value) { m_mkim.Set('F', value); }

  // "dsnd": announces a piece of an image object; status 1 marks the last.
  void vSetdsndObjectNumber(uint16_t value) { m_dsnd.Set('#', value); }
  uint16_t usGetdsndObjectNumber() const { return m_dsnd.Get('#'); }
  void vSetdsndStatus(uint16_t value) { m_dsnd.Set('S', value); }
  uint16_t usGetdsndStatus() const { return m_dsnd.Get('S'); }
  void vSetdsndDataLength(uint32_t value) { m_dsnd.Set('+', value); }
  uint32_t ulGetdsndDataLength() const { return m_dsnd.Get('+'); }

  // A note for the owners; it changes no byte.
  void vSetOffsetSetted(bool set) { m_offset_set = set; }
  bool bGetOffsetSetted() const { return m_offset_set; }

  // The values of the halftone and black-and-white fields; nothing when the printer has none.
  virtual std::optional<uint8_t> bSelectHalftone(int input_mode, int halftone_type) const;
  virtual std::optional<uint8_t> bSelectBlackAndWhitePrinting(int print_format,
                                                              bool composite_black,
                                                              bool monochrome_photo) const;

 protected:
  // Builds the commands that all revisions share, around the two that differ.
  void Build(FieldCommand quality, FieldCommand make_image, POINT source_resolution,
             POINT printer_resolution, POINT sheet, POINT print_area, POINT margins);

  FieldCommand m_qlty, m_slut, m_make, m_proc, m_endp, m_term, m_mkim, m_dsnd;

 private:
  bool m_offset_set = false;
};

// Revision 1: the host sends correction tables.
class CQRSL3V1_1 : public CQRSL3V1 {
 public:
  CQRSL3V1_1(POINT source_resolution, POINT printer_resolution, POINT sheet, POINT print_area,
             POINT margins);

  std::optional<uint8_t> bSelectHalftone(int input_mode, int halftone_type) const override;
  std::optional<uint8_t> bSelectBlackAndWhitePrinting(int print_format, bool composite_black,
                                                      bool monochrome_photo) const override;
};

// Revision 2: the printer builds its own tables from the intent and photo values of "qlty".
class CQRSL3V1_2 : public CQRSL3V1 {
 public:
  CQRSL3V1_2(POINT source_resolution, POINT printer_resolution, POINT sheet, POINT print_area,
             POINT margins);

  std::optional<uint8_t> bSelectHalftone(int input_mode, int halftone_type) const override;
  std::optional<uint8_t> bSelectBlackAndWhitePrinting(int print_format, bool composite_black,
                                                      bool monochrome_photo) const override;
};

}  // namespace kvcg
