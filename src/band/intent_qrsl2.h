// The band processor of command language 2 and of the page language: it halftones every band.
#pragma once

#include "band/band_placement.h"
#include "band/halftone.h"
#include "band/intent.h"

namespace kvcg {

class CIntentX_QRSL2 : public CHalftone, public CIntentX {
 public:
  // Creates the engine instances; throws the code of a failure.
  explicit CIntentX_QRSL2(const tagHTINITSTRUCT& setup);

  ERR_CODE BandOut(const RECT& clip, const tagBANDBMP* lpInBmp, const tagBANDBMP* lpAtBmp,
                   const RECT& band, const tagOSDEP3* lpOsDep) override;
  void GetFlipHBand(const tagBANDBMP* lpInBmp, const tagBANDBMP* lpAtBmp, const RECT& band,
                    RECT& clip) override;
  ERR_CODE StartPage() override { return CHalftone::StartPage(); }
  ERR_CODE EndPage() override;
  ERR_CODE GetHalftoneColor(std::span<signed char> order) override;
  bool ResetPageLength(ULONG lines) override { return CHalftone::ResetPageLength(lines); }
  void ResetPageGap(int rows) override { m_setup.page_gap = rows; }
  ULONG GetVPosFirst() const override { return static_cast<ULONG>(m_first_printed); }
  ULONG GetVPos() const override { return static_cast<ULONG>(m_VPos); }
  bool ResetPage(const tagHTINITSTRUCT& setup) override;
  bool InksBlankPaper(const tagHTINITSTRUCT&) const override { return m_setup.halftone_blank; }
  ERR_CODE EmptyPageEndOut(bool bWholePage) override;
  ERR_CODE EmptyPageEndFlush(bool bSecond) override;
  ERR_CODE GetDotCount(std::span<tagSMLDATA> total, std::span<tagSMLDATA> page) override;

 protected:
  enum class AttributeMode { kUnset = 0, kBitmap = 1, kNone = 4 };

  // Where a band goes; a job that inks blank paper takes all of it, whatever the clip. `left` is
  // the page column of the band's first one, which lies left of the page for some rotated bands.
  BandPlacement Place(const RECT& clip, int64_t top, POINT size, POINT frame,
                      int64_t left = 0) const;

  // Where the rows of the band at `band_top` begin, and end after the band at `bottom`.
  int64_t PageRowAt(int64_t band_top, int frame) const;
  int64_t PageRowAfter(int64_t bottom, int frame) const;
  // The blank rows from the last band to the page's end.
  int64_t BlankPageEnd(bool bWholePage, int frame) const;
  // Such rows are owed until they are taken, all of them or only those of pages that had a band.
  void OweBlankRows(int64_t rows);
  int64_t TakeOwedRows(bool bSecond);

  // Nothing sets another mode, so a job with attributes refuses its bands.
  AttributeMode m_nAttributeMode = AttributeMode::kUnset;
  int m_nFrameX = 0;
  int m_nFrameY = 0;
  int m_nLastBandBottom = 0;

 private:
  // The rows of the band that the engine sees, in the order in which it sees them.
  struct RowWalk {
    int origin = 0;  // the first of them, in the band
    int step = 1;
    int next = 0;   // this and the rest count rows of the walk
    int first = 0;  // that holds anything
    int end = 0;    // of those
    int count = 0;

    int BandRow(int index) const { return origin + index * step; }
  };

  // Rows held back from one band so that the next can complete their group of four.
  struct HeldRows {
    LineGroup group;
    int nBlankLines = 0;  // that follow them
    int nLeft = 0;
    int nRight = 0;
  };

  struct HybridRings {
    std::vector<uint8_t> ink;
    std::vector<uint8_t> dots;
  };
  class HybridBand;

  // Placing a band (intent_qrsl2.cpp).
  ERR_CODE SetRectPos(const BandPlacement& placed, const tagBANDBMP* lpInBmp,
                      const tagBANDBMP* lpAtBmp);
  ERR_CODE CheckEmptyBand(const RECT& band);
  ERR_CODE EmptyBandOut(int64_t rows);
  ERR_CODE ExecEmptyBandOut(int64_t rows);
  ERR_CODE ExecBandOut();
  ERR_CODE ExecBandOutNormal();
  RowWalk WalkBand() const;
  void TakeWholeGroups();
  EngineLine PrepareRow(int index, LineBuffer& buffer);
  LineGroup NextGroup(int64_t row, int rows, std::span<LineBuffer> buffers);
  ERR_CODE GroupOut(const LineGroup& group);

  // Keeping groups of four aligned (intent_qrsl2_groups.cpp).
  ERR_CODE CopyBuffer();
  ERR_CODE MakeCopyBuf();
  ERR_CODE ExecCopyBufferOut();
  void HoldRemainder();
  ERR_CODE FlushCopyBuffer();
  void InitCopyBuffer() { m_CopyBuffer = {}; }

  // Hybrid halftoning (intent_qrsl2_hybrid.cpp).
  ERR_CODE SkipUpperMT(int64_t& row, int64_t end);
  ERR_CODE ExecBandOutHybridParallel();
  ERR_CODE ExecHybridRows(int64_t first, int64_t end, bool threads);

  bool m_bAttribute;
  bool m_hybrid;  // by its halftone type
  std::array<int64_t, 2> m_nPendingBlank{};

  // The band in hand.
  BandBitmap m_lpInBmp;
  std::optional<BandBitmap> m_lpAtBmp;
  POINT m_origin{};
  RECT m_shown{};  // of the extent below, the clip's part
  int m_left = 0;
  int m_right = 0;
  int m_top = 0;
  int m_bottom = 0;
  int m_nBandHeight = 0;
  RowWalk m_walk;
  EngineLine m_line;  // the row whose copies are being handed out

  std::array<LineBuffer, kMaxGroupRows> m_line_buffers;
  std::array<LineBuffer, kMaxGroupRows - 1> m_lpCopyBuf;
  HeldRows m_CopyBuffer;
  HybridRings m_rings;
};

}  // namespace kvcg
