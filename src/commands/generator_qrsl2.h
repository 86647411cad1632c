// The frame of a language-2 job. The weave engine writes the dots between its page commands.
#pragma once

#include "commands/generator.h"

namespace kvcg {

class CMWCmd_QRSL2 : public CMWCmd {
 public:
  using CMWCmd::CMWCmd;

  void SendStartDocCmd(int skip_reset) override;
  void SendStartPageCmd(int next_page) override;
  void SendEndPageCmd() override;
  void SendEndDocCmd() override;

 protected:
  // Source lines as printer units.
  int64_t Down(int64_t lines) const;
  int VerticalDpi() const;
  // The rows of the print area; a borderless page has them in its trim record.
  int32_t PrintHeight(bool borderless) const;

  void SendPageLength();
  void SendPaperDimension(int64_t lines);
  // The length in source lines of the sheet that ends now. `log_trim` names the trim record in the
  // debug log.
  int64_t SheetLength(bool log_trim) const;
  // Deals with the blank pages at the end of a banner sheet: returns those that must come out, and
  // counts the others as empty.
  int SettleTrailingPages();

 private:
  int64_t Across(int64_t dots) const;
  int HorizontalDpi() const;
  bool IsUnidirectional() const;
  void SendDotSize();
  void SendPageFormat();
  void AnnouncePaper(uint16_t moment);
  void SendWeaveSettings();

  void EndDesktopPage();
  void AbortLargeFormatPage();
  void EndLargeFormatPage();
  void FeedBlankPages(int count);
  int TrailingEmptyPages() const;
  int PagesStillToFeed(int empty_pages) const;
  int32_t PrintedLength(bool log_trim) const;
};

// For printers that always take the page length and paper size, and a shorter prologue.
class CMWCmd_QRSL2_1 : public CMWCmd_QRSL2 {
 public:
  using CMWCmd_QRSL2::CMWCmd_QRSL2;

  void SendStartDocCmd(int skip_reset) override;
  void SendStartPageCmd(int) override;
  void SendEndPageCmd() override;
  void SendEndDocCmd() override;
  void SendVPosCmd(uint32_t rasters) override;

 protected:
  struct Mechanism {
    bool duplex;
    int platen_gap_modes;
  };

  void SendStartDoc_RemoteCmd() override;
  void SendJXStartCmd() override;
  void SendShortPrologue(Mechanism printer);

 private:
  void SendThicknessByForm();
};

// For printers that have no duplex unit, and one more platen gap.
class CMWCmd_QRSL2_2 : public CMWCmd_QRSL2_1 {
 public:
  using CMWCmd_QRSL2_1::CMWCmd_QRSL2_1;

 protected:
  void SendStartDoc_RemoteCmd() override;
};

}  // namespace kvcg
