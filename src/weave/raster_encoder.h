// Writes the commands of language 2 that the weave engine sends: positions, raster images and the
// settings at the start of a page. Only the coded lines of the image being built are held back.
#pragma once

#include "weave/platform.h"
#include "weave/resource/records.h"

namespace kvcg::weave {

// What a raster header announces.
struct RasterImage {
  uint8_t color = 0;
  size_t width = 0;  // bytes per line
  size_t lines = 0;
  bool compress = false;  // counts only with a run-length parameter
  // For the long header.
  uint8_t head = 0;
  size_t data_size = 0;
};

enum class HeaderForm : uint8_t { kShort = 0, kLong = 1 };

// A refused send throws the command's own code, and leaves the command half written.
class RasterEncoder {
 public:
  // For the direct driver, whose buffer comes with each page.
  static RasterEncoder KVC_Constructor_for_STM(Platform& platform, int8_t run_length);
  void KVC_StartPage_for_STM(size_t band_bytes);
  // For host-side weaving, with room for images of `lines` lines of up to `width` bytes.
  static RasterEncoder KVC_Constructor(Platform& platform, const CommandPart& commands,
                                       uint32_t version, size_t width, size_t lines);
  void KVC_StartPage(int32_t position);
  void KVC_SetAPIVersion(uint32_t version) { m_version = version; }

  void KVC_SendVPos(int32_t position);
  void KVC_SendVPosZero();
  // Takes up a position without sending it; returns the move that it would have taken.
  int32_t KVC_SetVPos(int32_t position);
  // Adds to the move that the next positioning makes in place of the plain difference.
  void KVC_Set_arc_vpos(int32_t amount);
  void KVC_ChangeCurrentHeadPos(int32_t amount);
  int32_t KVC_GetCurrentHeadPos() const { return m_position; }
  void KVC_SendHPos(int64_t dots);

  // An image line by line under a short header. `blank_line` is coded at once, for the lines that
  // are sent with `use_blank_line`.
  void KVC_SendRasterImage_head(const RasterImage& image, const uint8_t* blank_line);
  void KVC_SendRasterImage_data(const uint8_t* line, bool use_blank_line);
  // An image whose size is known. If it is compressed, its lines were coded beforehand and go out
  // with one call; raw lines take a call each.
  void KVC_SendRasterImage_head_stm(const RasterImage& image, int bits_per_dot, HeaderForm form);
  void KVC_SendRasterImage_head_multi(const RasterImage& image);
  void KVC_SendRasterImage_data_multi(const uint8_t* line);
  void KVC_SendCR();

  // Append a line to the image being coded, and return the size of its code.
  size_t KVC_EncodeRastergraphics(Bytes line);
  size_t KVC_EncodeNullRastergraphics(size_t width);
  size_t KVC_ClacRunLengthEncodingSize(Bytes line) const;
  bool KVC_CheckCompress() const { return m_commands.run_length != 0; }

  void KVC_SendInitializeCommand(int32_t position, bool send_tc);
  void KVC_SendTCCommand(int32_t position);
  void KVC_SendColorMonoSelection(uint8_t selection);
  void KVC_SendDirection(uint8_t direction);

  void KVC_SetCmdOption(const IRACS_CMD_OPTION& option) { m_option = option; }
  const IRACS_CMD_OPTION& KVC_GetCmdOption() const { return m_option; }
  uint8_t KVC_GetDotSize() const { return m_commands.dot_size; }
  // No command of these printers carries either.
  void KVC_SetNozzlePitch(int) {}
  void KVC_SetNozzleAreaInfo() {}

 private:
  RasterEncoder(Platform& platform, const CommandPart& commands)
      : m_platform(platform), m_commands(commands), m_band(platform), m_blank_line(platform) {}

  void Send(Bytes bytes, int code, bool flush = false) const;
  void SendMove(int32_t rasters, int code) const;
  void SendHeader(const RasterImage& image, uint8_t bit_field, HeaderForm form, int code);
  void SendTranslatedHeader(RasterImage image, HeaderForm form, int code);
  size_t Code(Bytes line, uint8_t* code) const;
  uint8_t* RoomFor(size_t width);
  bool Omits(uint32_t command) const { return (m_option.flags & command) != 0; }

  Platform& m_platform;
  CommandPart m_commands;
  IRACS_CMD_OPTION m_option{};
  uint32_t m_version = 0;
  int32_t m_position = 0;
  int32_t m_pending_move = 0;
  RasterImage m_image;
  Vector<uint8_t> m_band;
  size_t m_band_size = 0;
  Vector<uint8_t> m_blank_line;
  size_t m_blank_line_size = 0;
};

}  // namespace kvcg::weave
