// The base of the command generators, which write what surrounds a job's image data.
#pragma once

#include <span>
#include <vector>

#include "commands/command_encoder.h"
#include "commands/mechanism.h"
#include "commands/spooler.h"
#include "kvcg/core.h"
#include "printmode/media_options.h"
#include "printmode/print_info.h"

namespace kvcg {

class CRscDLL;

// Failures are thrown as `int`: the spooler's, and kErrIllegalParameter for a value that no command
// can carry.
class CMWCmd {
 public:
  // Copies the first two records and refers to the rest. The last three may be null.
  CMWCmd(const tagPRTSTRUCT3_12& parameters, const tagPRTINFOSTRUCT& mode, COndelSpooler& spooler,
         const CMediaOpt& media, const tagCUTCMD* cut, const tagTRIMINFO* trim,
         const tagJOBDATA_6* job);
  virtual ~CMWCmd() = default;
  CMWCmd(const CMWCmd&) = delete;
  CMWCmd& operator=(const CMWCmd&) = delete;

  virtual void SendStartDocCmd(int /*skip_reset*/) {}
  virtual void SendStartPageCmd(int /*next_page*/) {}
  virtual void SendEndPageCmd() {}
  virtual void SendEndDocCmd() {}
  // Feeds the paper past a blank top.
  virtual void SendVPosCmd(uint32_t rasters);

  // The file whose weave resource the prologue sends.
  virtual void SetRscDLL(const CRscDLL* resources) { m_resources = resources; }
  virtual void SetColorOption(int /*brightness*/, int /*contrast*/, int /*saturation*/, int /*red*/,
                              int /*green*/, int /*blue*/, int /*gamma*/) {}
  // The weave engine's two margins.
  void SetMarginValue(uint16_t first, uint16_t second);
  // The job's counts, one entry per ink plane, for the records that end the job.
  void SetDotCount(std::span<const tagSMLDATA> counts);

  // The core sets these before it ends a page.
  bool m_aborted = false;
  bool m_full_page = false;   // blank areas were printed as well
  int32_t m_page_number = 0;  // on a banner sheet, the number of pages on it
  int32_t m_FirstRasterAbsVPos = 0;
  int32_t m_LastRasterAbsVPos = 0;  // 0 when nothing was printed
  int32_t m_SkipVPos = 0;           // the blank top that was left out
  // And this before it ends the document.
  int32_t m_printed_length_mm = 0;

 protected:
  // No escape command has a unit of 1/540 inch, so such a job counts its rows in a finer one.
  static constexpr int kIndirectDpi = 540;
  static constexpr int kIndirectUnit = 5760;
  // Values of the "AC" and "IR" commands.
  enum CutMode : uint8_t {
    kNoCut = 0,
    kCut = 1,
    kCutLineOnly = 2,
    kSavePaperOff = 0x40,
    kSavePaperOn = 0x41,
  };
  enum InkRest : uint8_t {
    kInkRestAfterBanner = 0,
    kInkRestBeforeBanner = 1,
    kInkRestAfterPages = 2,
    kInkRestBeforePages = 3,
  };

  // The remote-mode block ahead of a document, and the "JX" job information in it.
  virtual void SendStartDoc_RemoteCmd();
  virtual void SendJXStartCmd();
  // Tenths of a printer unit per source dot.
  virtual POINT GetUSFact() const;

  bool Has(auto bit) const { return m_mode.Has(bit); }
  bool HasMediaSequence() const;
  bool HasTrimmedBanner() const;
  bool HasPaperPath() const { return m_mode.paper_path[0] != kUnset; }
  bool TakesPaperPath() const;
  bool IsSheetFed() const;
  void SendCom(Bytes command) { m_spooler.SendData(command); }

  // The pieces that the languages put their own frames together from.

  // Before the prologue.
  void SendLeadingFiller();
  void SendResets(bool leave_packet_mode);
  void SendDummyCom();

  // Within a prologue.
  void SendTimeStamp();
  void SendJS_JU_JH_HD_StartCmd(bool with_owner);
  void SendJX(Bytes records);
  void SendFirstDuplexSide();
  uint8_t MediaNumber() const;
  void SendMechanismData();
  // 0 with margins, 1 for the extended print area, 2 for borderless on all sides.
  uint8_t GetMerginInfo() const;
  void SendFeedSettings(bool with_third);
  void SendUserSettings();
  void SendMechanismSequence(const std::vector<IdValue>& settings);
  void SendDryTimes(DryTimeRule rule);
  void SendTrimBanner(uint16_t word);
  void SendCutting(bool borderless);
  void SendSavePaper();
  void SendThicknessInTenths(int hundredths);
  void SendPaperPath();
  void SendCallersCommands();

  // After the prologue, in language 2.
  void SendDataProcSetting();
  void SendESCKCom();

  // At the end of a page.
  bool PrepareFormFeed();
  void EjectDesktopPage();
  void SendLFOfOneHead();
  void SendAbortSequence();

  // At the end of the document. `leave` is the command that leaves the job's language.
  void OpenEpilogue(Bytes leave);
  void SendInkRestAtEnd();
  void SendJobSummaryAndEnd(bool leave_duplex);
  void SendJXPredictionInfoCmd();
  void SendLoadDefault();
  void SendJXEndCmd();
  void CloseEpilogue(bool trailing_zeros);
  // The whole of it, for the later revisions.
  void SendShortEpilogue(Bytes leave);

  const tagPRTSTRUCT3_12 m_parameters;
  const tagPRTINFOSTRUCT m_mode;
  const CMediaOpt& m_media;
  const tagCUTCMD* const m_cut;
  const tagTRIMINFO* const m_lpTrimInfo;
  const tagJOBDATA_6* const m_job;
  COndelSpooler& m_spooler;
  CPCommandConv m_encoder;
  uint16_t m_first_margin = kUnset;
  uint16_t m_second_margin = kUnset;
  int64_t m_empty_pages = 0;  // ended without a sheet being fed

 private:
  void SendJobStart(bool with_owner);
  void SendHostData(uint8_t type, Bytes text, size_t field_size);
  void SendInk();
  void SendInkRestAtStart();
  void SendCustomMode();
  void RestartRemoteMode();
  void SendMediaIds();
  void SendMechanismSettings();
  void SendRollSettings();
  void SendPaperThickness();
  void SendCutPositions();
  void SendWeaveResource();
  bool EndDuplex(bool leave_duplex);

  const CRscDLL* m_resources = nullptr;
  std::vector<uint8_t> m_dot_counts;
};

}  // namespace kvcg
