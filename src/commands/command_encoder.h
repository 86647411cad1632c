// The bytes of every single command that the generators send, one method each.
#pragma once

#include <array>
#include <string_view>

#include "kvcg/types.h"
#include "platform/bytes.h"

namespace kvcg {

// Brightness, contrast, saturation and the strengths of red, green and blue.
using ColorAdjustments = std::array<int, 6>;

// Each method returns its command, which lasts until the next call; an empty one is not sent.
// Arguments keep the low bytes that their field has room for. One that no command can carry (too
// long, out of its table, a resolution of 0) throws kErrIllegalParameter.
class CPCommandConv {
 public:
  static constexpr size_t kCapacity = 512;

  static constexpr uint16_t EndianConvert(uint16_t value) { return __builtin_bswap16(value); }
  static constexpr uint32_t EndianConvert(uint32_t value) { return __builtin_bswap32(value); }
  static constexpr uint32_t EndianConvert_4byte(uint32_t value) { return EndianConvert(value); }

  // The arguments of SelectColor and SelectColorLt for the planes C, M, Y, K and light C and M.
  static uint8_t PlaneToColor(int plane);
  static uint16_t PlaneToWColor(int plane);

  // Control bytes and short escape commands.
  Bytes ResetPrinter();
  Bytes SelectUnidir(uint8_t unidirectional);
  Bytes SelectBin(uint8_t bin);
  Bytes SelectColor(uint8_t color);
  Bytes SetLineAdvanceAmount(uint8_t amount);
  Bytes ForcePrint();
  Bytes SetAbsHPos(uint16_t position);
  Bytes SetRelHPos(uint16_t distance);
  Bytes PrintRasterGraphics(uint8_t compression, uint8_t v_density, uint8_t h_density,
                            uint8_t lines, uint16_t dots);
  Bytes CarriageReturn();
  Bytes FormFeed();
  Bytes LineFeed();
  Bytes SendESC();
  Bytes SendBlank(size_t count);

  // Extended escape commands of language 2.
  Bytes SetUnit(uint8_t unit);
  Bytes SetUnitEx(int vertical_dpi, int horizontal_dpi);
  Bytes SetImageResolution(int vertical_dpi, int horizontal_dpi);
  Bytes SetDataProcSetting(Bytes settings);
  Bytes SelectPrinterMW(uint8_t mode);
  Bytes SelectPrinterMWEx(uint8_t n1, uint8_t n2, uint8_t n3);
  Bytes SelectDotsize(uint16_t size);
  Bytes SelectDotsizeEx(uint16_t size);
  Bytes SelectBlackPrintMode(uint8_t mode);
  Bytes SelectDriverColorSetting(uint8_t setting);
  Bytes SelectMonoMode(uint16_t mode);
  Bytes SetPageLength(uint16_t length);
  Bytes SetPageLengthEx(uint32_t length);
  Bytes SetPageFormat(uint16_t top, uint16_t bottom);
  Bytes SetPageFormatEx(uint32_t top, uint32_t bottom);
  Bytes SetPaperDimension(uint32_t width, uint32_t length);
  Bytes SetRelFineHPos(uint16_t distance);
  Bytes SetAbsVPos(uint16_t position);
  Bytes SetRelVPos(uint16_t distance);
  Bytes SetRelVPosV2(uint32_t distance);
  Bytes SetRelVPosV3(uint32_t distance);
  Bytes SetIRACUnitV2(uint32_t unit);
  Bytes SelectColorLt(uint16_t color);
  Bytes SetGraphicsMode();
  Bytes SelectPrintSpeed(uint8_t speed);
  Bytes SetNextPage(uint8_t pages);
  Bytes SetOverprint(uint8_t count);

  // Mode switches.
  Bytes SendD4OffMode();
  Bytes StartRemote();
  Bytes EndRemote();
  Bytes StartQRSL3Mode();
  Bytes EndQRSL3Mode();
  Bytes StartQRSLRMode();
  Bytes EndQRSLRMode();
  Bytes StartQPageMode();
  Bytes EndQPageMode();

  // Remote mode.
  Bytes LoadDefault();
  Bytes JobEnd();
  Bytes SelectMechSeq_04HVer3();
  Bytes SetSimmCopyMode();
  Bytes EndSimmCopyMode();
  Bytes SelectQRSL2();
  Bytes SetCompKMode(uint8_t mode);
  Bytes SetFeedMode(uint8_t mode);
  Bytes SetNoSmearMode(uint8_t mode);
  Bytes SetAutoTearOffMode(uint8_t mode);
  Bytes SetPaperChkMode(uint8_t mode);
  Bytes SetInkRest(uint8_t mode);
  Bytes SetParaInOut(uint8_t mode);
  Bytes SetDuplex(uint8_t mode);
  Bytes SetNozzleCheck(uint8_t mode);
  Bytes SetFineMode(uint8_t mode);
  Bytes SetInk(uint8_t ink);
  Bytes SetAutCutMode(uint8_t mode);
  Bytes SetPaperThick(uint8_t tenths);
  Bytes SetPaperThick2(uint8_t low, uint8_t high);
  Bytes SetMedia(uint8_t media);
  Bytes SetMechSeq(uint8_t value);
  Bytes SetGapSeq(uint8_t value);
  Bytes SelectMechSeq(uint8_t id, uint8_t value);
  Bytes SelectMechSeq_04H(uint8_t version, Bytes block);
  Bytes SetTrimBannerMode(uint8_t first, uint8_t second);
  Bytes SetPaperPathMode(uint8_t first, uint8_t second);
  Bytes SetUserSetting(uint8_t id, uint8_t value);
  Bytes SetCopyNum(uint16_t copies);
  Bytes SetDryTime(uint8_t id, uint16_t time);
  Bytes SetMediaPaperID(uint8_t media, uint8_t paper);
  Bytes SetDataNum(uint16_t first, uint16_t second);
  Bytes SetQmfMediaID(uint32_t id);
  Bytes SetAdjustFeed(uint8_t m1, uint16_t m2m3, uint16_t m4m5, uint8_t m1_adjust);
  Bytes SetAdjustFeedEx(uint8_t m1, uint8_t m2, uint16_t m3m4, uint16_t m5m6, uint8_t m1_adjust,
                        uint8_t m2_adjust);
  Bytes SetBannerMode(uint8_t mode);
  Bytes SetCutLineMode(uint8_t mode);
  Bytes SetOutTray(uint8_t tray);
  Bytes SetUserMediaNumber(uint8_t number, uint8_t kind);
  Bytes SetImageType(uint8_t type, uint8_t subtype);
  Bytes SetPrintingModeCustom(Bytes mode);
  Bytes SetCutPos(uint8_t first, uint8_t action, uint8_t resolution, uint32_t position);
  Bytes SetPaperSize(uint8_t first, uint8_t second, uint16_t width, uint16_t length);
  Bytes SetTimeStamp(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
                     uint8_t second);
  // The most text that each of these three holds, its own fields being fixed.
  static constexpr size_t kJobStartRoom = kCapacity - 6;
  static constexpr size_t kJobUserNameRoom = kCapacity - 5;
  static constexpr size_t kJobHostNameRoom = kCapacity - 10;
  Bytes JobStart(Bytes text);
  Bytes JobUserName(Bytes text);
  Bytes JobHostName(Bytes name, uint8_t name_type, uint32_t job_id);
  Bytes SetHDdata(Bytes text, uint8_t type);
  Bytes SetJXCommand(Bytes records);
  // Only the header: the resource's `size` bytes follow it, at most this many.
  static constexpr size_t kLongestIracRsc = 0xFFFF - 6;
  Bytes SetIracRscComHeader(size_t size);

  // The raster language.
  Bytes PR_SetPrintQuality(uint8_t media, uint8_t quality, bool color, uint8_t layout);
  Bytes PR_SetImageProcessingMode(uint8_t mode, uint8_t level, bool enabled);
  Bytes PR_SetSpecialImageProcessingMode(bool enabled);
  Bytes PR_SetMGZTAdjust(const std::array<int32_t, 9>& values);
  Bytes PR_SetMechSetting(uint8_t paper, bool borderless, bool skip_blank_pages,
                          uint8_t duplex_document, bool reserved, bool nk, bool crdi);
  Bytes PR_SetMechAdditionalInfoSetting(bool enabled);
  Bytes PR_SetNonCheckPrintMode(bool first, bool second);
  Bytes PR_SetCustomizeSetting(uint16_t media, uint8_t unit, uint8_t margins);
  // Empty for a resolution that the language does not have.
  Bytes PR_SetPrintJob(POINT paper, POINT margins, POINT print_area, int dpi, bool bidirectional);
  Bytes PR_EndJob();
  Bytes PR_StartPage();
  Bytes PR_SetPageNum(uint8_t page);
  Bytes PR_EndPage(uint8_t pages_left);
  Bytes PR_SetPageQuality(bool color, uint8_t correction, uint16_t gamma, uint8_t duty,
                          const ColorAdjustments& adjustments, uint8_t layout);
  Bytes PR_SetPageImageProcessingMode(uint32_t mode);
  // Headers that `size` bytes of pixels follow; the type of x and y picks the short or long form.
  Bytes PR_SetRGBDataHeaderRLE(uint16_t x, uint16_t y, uint8_t compression, uint16_t size);
  Bytes PR_SetRGBDataHeaderRLE(uint32_t x, uint32_t y, uint8_t compression, uint16_t size);
  Bytes PR_SetRGBDataHeaderRHV2(uint16_t block, uint8_t kind, uint16_t x, uint16_t y,
                                uint8_t compression, uint8_t layout,
                                const std::array<uint16_t, 4>& extents, uint32_t size);
  Bytes PR_SetRGBDataHeaderRHV2(uint16_t block, uint8_t kind, uint32_t x, uint32_t y,
                                uint8_t compression, uint8_t layout,
                                const std::array<uint16_t, 4>& extents, uint32_t size);

  // Page-language commands with raw bytes.
  Bytes GS_SetMW(uint8_t n1, uint8_t n2);
  Bytes GS_SetPrintDir(bool bidirectional);
  Bytes GS_SetDotSize(uint8_t size);
  Bytes GS_SetColorOption(const ColorAdjustments& adjustments);
  Bytes GS_SetInkDuty(uint32_t duty);

  // Page-language commands that are all text. The formatter leaves every one of them empty.
  static size_t WriteQPage(MutableBytes buffer, const char* format, ...);
  Bytes GS_SetDriverPageMode();
  Bytes GS_HardReset();
  Bytes GS_SetMemoryMode();
  Bytes GS_SetMinUnit(int dpi);
  Bytes GS_SetRenderRes(int x, int y);
  Bytes GS_SetPrintRes(int x, int y);
  Bytes GS_SetPrintAreaX(int left, int width);
  Bytes GS_SetPrintAreaY(int top, int height);
  Bytes GS_SetPaperSize(int width, int length);
  Bytes GS_SetColor(bool color);
  Bytes GS_SetLogBandPrnDir();
  Bytes GS_SetLogBandMode();
  Bytes GS_SetGamma(int hundredths);

 private:
  template <class... Fields>
  Bytes Write(const Fields&... fields);
  // The four families whose header counts the bytes that follow.
  template <class... Fields>
  Bytes Extended(char letter, const Fields&... fields);
  template <class... Fields>
  Bytes Remote(std::string_view name, const Fields&... fields);
  template <class... Fields>
  Bytes Raster(char command_class, std::string_view name, const Fields&... fields);
  template <class... Fields>
  Bytes RasterData(std::string_view name, uint32_t data_size, const Fields&... fields);
  template <class... Values>
  Bytes Formatted(const char* format, Values... values);

  std::array<uint8_t, kCapacity> m_buffer;
};

}  // namespace kvcg
