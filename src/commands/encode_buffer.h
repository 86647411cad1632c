// Turns the bands of a language-3 page into image objects: "mkim", "proc" and compressed data.
#pragma once

#include <string_view>
#include <vector>

#include "imaging/jpeg/data_pattern.h"
#include "kvcg/types.h"
#include "platform/bytes.h"

namespace kvcg {

class COndelSpooler;
class CQRSL3V1;

// Rows handed to an encode buffer, which only reads them.
struct QRSL3_tagBitmapParam {
  const uint8_t* data = nullptr;  // row 0
  size_t size = 0;                // bytes at `data`
  tagRECT rect{};                 // the pixels to take
};

// Where such rows go on the page. The first of them lies at `jpeg_position`; of all that are sent,
// the printer shows those from `y` to `y + height - 1`.
struct QRSL3_tagTargetPositionForBitmap {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t jpeg_position = 0;
  uint32_t rows_left = 0;  // of the caller's band, with blank ones below the rectangle
};

// Gathers rows into strips of eight, the height of a JPEG block. By itself it codes them as
// CEncodeJpegPlusBuffer does. Failures of the spooler and the JPEG encoder pass through as thrown.
class CEncodeBuffer {
 public:
  using Bitmap = QRSL3_tagBitmapParam;
  using Target = QRSL3_tagTargetPositionForBitmap;

  CEncodeBuffer(COndelSpooler& spooler, CQRSL3V1& commands, uint32_t page_height);
  virtual ~CEncodeBuffer();
  CEncodeBuffer(const CEncodeBuffer&) = delete;
  CEncodeBuffer& operator=(const CEncodeBuffer&) = delete;

  // The page row below the last rows handed in; 0 while the page has none.
  virtual uint32_t ulGetNextRaster() const { return m_next_raster; }

  // Sends a small white object that ends on the page's last row, so that a banner is fed that far.
  virtual bool bOutBunnerObject();

  // The base is added to every row position: on a shared sheet each page starts below the last.
  virtual void vBaseVPositionIncriment() { m_base_position += m_page_height; }
  virtual void vBaseVPositionDecriment() { m_base_position -= m_page_height; }
  virtual uint32_t ulGetBaseVPosition() const { return m_base_position; }
  virtual void vResetBaseVPosition() { m_base_position = 0; }

  // The page row below the last object sent.
  virtual uint32_t ulGetLastWritePos() const { return m_last_write_position; }

  // `sInputBitmapFormat` is a source format and `output_type` an ink set, 0 being monochrome.
  // False for a format that the coding does not take.
  virtual bool bInitEncodeBuffa(uint32_t denominator, int sInputBitmapFormat, int output_type,
                                const tagPOINT& printer_resolution);

  // Takes a band, and moves both records past the rows that it holds back. With `buffered`, rows
  // that fill no strip wait for the next band. False also for a rectangle outside its bitmap.
  virtual bool bWriteENCODEBuff(Bitmap& bitmap, int bytes_per_row, Target& target, bool buffered);

  // Sends the rows that still wait.
  virtual bool bFlushENCODEBuff();

  // For the very end of every page, aborted or not: drops rows that still wait and clears the next
  // raster.
  void ForgetPage();

  virtual void ResetPageHeight(uint32_t page_height) { m_page_height = page_height; }

  // Otherwise grey rows must be handed in as four-byte pixels.
  virtual bool bCanInput8bitGray() const { return false; }

 private:
  uint32_t m_base_position = 0;
  uint32_t m_page_height;
  uint32_t m_last_write_position = 0;
  uint32_t m_next_raster = 0;
};

// JPEG with 12-bit precision, the default.
class CEncodeJpegPlusBuffer : public CEncodeBuffer {
 public:
  using CEncodeBuffer::CEncodeBuffer;
};

// Baseline JPEG.
class CEncodeJpegBuffer : public CEncodeBuffer {
 public:
  using CEncodeBuffer::CEncodeBuffer;
};

// The lossless RHV2 code.
class CEncodeRhv2Buffer : public CEncodeBuffer {
 public:
  using CEncodeBuffer::CEncodeBuffer;
};

}  // namespace kvcg
