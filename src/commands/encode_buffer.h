// Turns the bands of a language-3 page into image objects: "mkim", "proc" and compressed data.
#pragma once

#include <vector>

#include "imaging/jpeg/data_pattern.h"
#include "imaging/rhv2/rhv2.h"
#include "kvcg/types.h"
#include "platform/bytes.h"
#include "platform/memory.h"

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

  static constexpr int kStripRows = 8;

  CEncodeBuffer(COndelSpooler& spooler, CQRSL3V1& commands, uint32_t page_height);
  virtual ~CEncodeBuffer();
  CEncodeBuffer(const CEncodeBuffer&) = delete;
  CEncodeBuffer& operator=(const CEncodeBuffer&) = delete;

  // The page row below the last rows handed in; 0 while the page has none.
  virtual uint32_t ulGetNextRaster() const { return m_next_raster; }

  // Sends a small white object that ends on the page's last row, so that a banner is fed that far.
  // A page whose rows already reach that far, in whatever order they came, gets none.
  virtual bool bOutBunnerObject();

  // The base is added to every row position: on a shared sheet each page starts below the last.
  virtual void vBaseVPositionIncriment() { m_base_position += m_page_height; }
  virtual void vBaseVPositionDecriment() { m_base_position -= m_page_height; }
  virtual uint32_t ulGetBaseVPosition() const { return m_base_position; }
  virtual void vResetBaseVPosition() { m_base_position = 0; }

  // The row below the lowest that the page has sent or holds to send, in whatever order its rows
  // came; a page that has sent nothing keeps the answer of the page before.
  virtual uint32_t ulGetLastWritePos() const;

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

  // Moves the rows that the page has handed in down by `rows`, which is possible only while none
  // of them has been sent: a page that leaves out its leading blank rows learns of a row above its
  // first one. False, and nothing moved, once the page has sent an image.
  bool MovePageDown(uint32_t rows);

  virtual void ResetPageHeight(uint32_t page_height) { m_page_height = page_height; }

  // Otherwise grey rows must be handed in as four-byte pixels.
  virtual bool bCanInput8bitGray() const { return false; }
  // The widest image object that the encoding can describe.
  virtual uint32_t MaxObjectWidth() const;

 protected:
  enum class Piece : uint16_t { kMore, kLast };

  virtual const uint8_t* pvPixelToAddress(const uint8_t* base, int x, int y, int pixel_size,
                                          int bytes_per_row) const;

  // Sends the bitmap's rectangle as image objects: one, unless it has more rows than one can carry.
  virtual bool bConvertAndSend(const Bitmap& bitmap, int bytes_per_row, const Target& target);
  bool SendJpegObject(const Bitmap& bitmap, int bytes_per_row, const Target& target);

  // `caption` names the caller in the log.
  bool SetUpJpeg(const char* caption, uint32_t denominator, int format, bool twelve_bits);
  static bool RefuseFormat(const char* caption);
  void Accept(uint32_t denominator, int pixel_size, uint8_t blank);

  // The bytes of the rectangle from row `top` on, `rows` of them, but no more than are left.
  Bytes RowsAt(const Bitmap& bitmap, int bytes_per_row, int top, int rows) const;

  void StartObject(const Target& target);
  // The last piece of an object also flushes the spooler.
  void SendPiece(Piece piece, Bytes data);

 private:
  // Rows that wait for more. They keep all their columns, so that the rectangle can still widen.
  struct Strip {
    std::vector<uint8_t> bytes;
    int pitch = 0;
    int rows = 0;
    int left = 0;  // the columns to send
    int right = 0;
    uint32_t x = 0;  // their place on the page
    uint32_t width = 0;
    uint32_t y = 0;
    uint8_t filler = 0;  // a bit for each row that only fills a gap, which a later band may take
    // Of those, the rows that some band had reached when they were filled: another band may show
    // them, so they are never sent between rows that the strip shows.
    uint8_t covered = 0;
    bool shared = false;  // other bands have been on its rows, in columns of their own
  };

  bool IsInside(const Bitmap& bitmap, int bytes_per_row) const;
  // The first and the end of the strip's rows that are sent.
  std::pair<int, int> ShownStripRows() const;
  // The row below the lowest that the page has sent or holds to send; 0 for none.
  uint32_t PageWriteEnd() const;
  // `reached` is the lowest row end handed in before this band.
  bool ContinuesStrip(const Bitmap& bitmap, const Target& target, uint32_t reached) const;
  void FillStrip(Bitmap& bitmap, int bytes_per_row, Target& target, uint32_t reached);
  void WidenStrip(const Bitmap& bitmap, const Target& target);
  void HoldBackTail(Bitmap& bitmap, int bytes_per_row, Target& target, uint32_t reached);
  // Sends the strip's rows from `first` to `end` as one image, without the gaps at either end.
  bool SendStripRows(int first, int end);
  void SetStripPitch(int pitch);
  // Puts `row` at strip row `at`, which is the next one or one that fills a gap; an empty row is
  // such a gap, which rows that a band had reached before, up to `reached`, may cover.
  void PutInStrip(int at, Bytes row, uint32_t reached = 0);
  // The same with paper outside the bitmap's columns.
  void PutInStrip(int at, const Bitmap& bitmap, Bytes row, uint32_t reached);
  Bytes WholeRow(const Bitmap& bitmap, int bytes_per_row, int y) const;

  COndelSpooler& m_spooler;
  CQRSL3V1& m_commands;
  Strip m_strip;
  SDataPattern m_pattern;
  std::vector<uint8_t> m_output;  // one chunk of JPEG data
  uint32_t m_denominator = 0;
  int m_pixel_size = 0;
  uint8_t m_blank = 0xFF;  // every byte of a pixel of bare paper
  uint32_t m_base_position = 0;
  uint32_t m_page_height;
  uint32_t m_last_write_position = 0;
  uint32_t m_page_write_end = 0;  // below the lowest object that the page has sent
  bool m_page_sent = false;
  uint32_t m_next_raster = 0;
  uint32_t m_furthest_raster = 0;  // the lowest row end handed in
};

// JPEG with 12-bit precision, the default.
class CEncodeJpegPlusBuffer : public CEncodeBuffer {
 public:
  using CEncodeBuffer::CEncodeBuffer;

  bool bInitEncodeBuffa(uint32_t denominator, int sInputBitmapFormat, int output_type,
                        const tagPOINT& printer_resolution) override;
};

// Baseline JPEG.
class CEncodeJpegBuffer : public CEncodeBuffer {
 public:
  using CEncodeBuffer::CEncodeBuffer;

  bool bInitEncodeBuffa(uint32_t denominator, int sInputBitmapFormat, int output_type,
                        const tagPOINT& printer_resolution) override;
};

// The lossless RHV2 code. A monochrome job sends one component: byte 0 of each pixel.
class CEncodeRhv2Buffer : public CEncodeBuffer {
 public:
  using CEncodeBuffer::CEncodeBuffer;

  bool bInitEncodeBuffa(uint32_t denominator, int sInputBitmapFormat, int output_type,
                        const tagPOINT& printer_resolution) override;
  bool bCanInput8bitGray() const override { return true; }
  uint32_t MaxObjectWidth() const override { return UINT32_MAX; }

  // Releases the codec's buffers; the next rows allocate them again.
  void FreeRhv2();

 protected:
  bool bConvertAndSend(const Bitmap& bitmap, int bytes_per_row, const Target& target) override;

 private:
  bool SendRows(const Bitmap& bitmap, int bytes_per_row, int top);

  Rhv2Kind m_kind = Rhv2Kind::kGrey;
  Bytes m_picks;  // the bytes of a four-byte pixel that are coded; none when rows go as they are
  MemBlock m_packed;
  MemBlock m_object;
  MemBlock m_work;
};

}  // namespace kvcg
