#include "commands/generator_qrsl3.h"

#include "commands/encode_buffer.h"
#include "commands/job_records.h"
#include "commands/qrsl3_commands.h"
#include "platform/debug_log.h"
#include "platform/error_codes.h"

namespace kvcg {
namespace {

constexpr uint32_t kOpenLength = 0xFFFFFFFF;

void RequireSent(bool sent, const char* operation) {
  if (sent) return;
  _DEBUG_MESSAGE_X("CMWCmd_QRSL3::SendEndPageCmd()", "failed to %s()", operation);
  throw kErrTermination;
}

}  // namespace

CMWCmd_QRSL3::CMWCmd_QRSL3(const tagPRTSTRUCT3_12& parameters, const tagPRTINFOSTRUCT& mode,
                           COndelSpooler& spooler, const CMediaOpt& media, const tagCUTCMD* cut,
                           const tagTRIMINFO* trim, const tagJOBDATA_6* job, CQRSL3V1& commands,
                           CEncodeBuffer& strips)
    : CMWCmd(parameters, mode, spooler, media, cut, trim, job),
      m_commands(commands),
      m_strips(strips) {}

void CMWCmd_QRSL3::SendStartDocCmd(int) {
  m_spooler.SendEscape(Escape::kStartDocBegin);
  SendLeadingFiller();
  SendResets(Has(PostSysEx::kLeavePacketMode));
  if (!Has(PreSysEx::kNoPrologue)) SendStartDoc_RemoteCmd();
  EnterLanguage3();
  m_spooler.SendEscape(Escape::kStartDocEnd);
}

// Also fills in the job's share of "qlty" and "make", which the band processor sends.
void CMWCmd_QRSL3::EnterLanguage3() {
  const auto black_and_white = m_commands.bSelectBlackAndWhitePrinting(
      m_parameters.prt_format, Has(ExOption::kCompositeBlack), Has(MwType::kMonochromePhoto));
  const int weave = m_mode.ModeData.shEscMWmodeN2;
  m_commands.vSetqltyBlackAndWhitePrinting(black_and_white.value_or(0));
  m_commands.vSetqltyPrintingDirectionControl(!Has(MwType::kHighSpeed));
  m_commands.vSetqltyWeave(weave == -1 ? 0 : weave);
  m_commands.vSetqltyDotSize(m_mode.ModeData.wDotSize);
  if (Has(ExOption::kBanner)) {
    m_commands.vSetmakeSheetHeight(kOpenLength);
    m_commands.vSetmakePrintAreaHeight(kOpenLength);
  }
  SendCom(m_encoder.ResetPrinter());
  SendCom(m_encoder.StartQRSL3Mode());
}

void CMWCmd_QRSL3::SendEndPageCmd() {
  if (!m_aborted) RequireSent(m_strips.bFlushENCODEBuff(), "bFlushENCODEBuff");
  m_spooler.SendEscape(Escape::kEndPageBegin);
  if (m_aborted) {
    AbortPage();
  } else {
    FinishPage();
  }
  m_strips.ForgetPage();
  m_spooler.SendEscape(Escape::kEndPageEnd);
}

void CMWCmd_QRSL3::AbortPage() {
  m_commands.vSettermEject(false);
  SendCom(m_commands.pvGet_TerminatePage());
  SendAbortSequence();
  SendCom(m_encoder.FormFeed());
}

void CMWCmd_QRSL3::FinishPage() {
  const bool banner = Has(ExOption::kBanner);
  const bool save_paper = Has(ExOption::kSavePaper);
  if (banner && !save_paper && !m_full_page) {
    RequireSent(m_strips.bOutBunnerObject(), "bOutBunnerObject");
  }
  if (!banner && save_paper && m_strips.ulGetNextRaster() == 0) {
    ++m_empty_pages;
    return;
  }
  m_commands.vSetendpEject(!banner && !save_paper);
  SendCom(m_commands.pvGet_EndOfPage());
}

void CMWCmd_QRSL3::SendEndDocCmd() {
  OpenEpilogue(m_encoder.EndQRSL3Mode());
  SendInkRestAtEnd();
  SendJobSummaryAndEnd(m_aborted);
  CloseEpilogue(Has(PostSysEx::kTrailingZeros));
}

void CMWCmd_QRSL3_1::SendStartDocCmd(int) {
  m_spooler.SendEscape(Escape::kStartDocBegin);
  SendResets(true);
  SendStartDoc_RemoteCmd();
  EnterLanguage3();
  m_spooler.SendEscape(Escape::kStartDocEnd);
}

void CMWCmd_QRSL3_1::SendStartDoc_RemoteCmd() {
  SendCom(m_encoder.StartRemote());
  SendJXStartCmd();
  SendFirstDuplexSide();
  SendCom(m_encoder.SetMediaPaperID(MediaNumber(), m_mode.SN04_Data.nPaperID));
  SendCom(m_encoder.SetBannerMode(Has(ExOption::kBanner)));
  SendTrimBanner(m_mode.trim_banner);
  SendCutting(Has(ExOption::kBorderless));
  SendSavePaper();
  SendPaperPath();
  SendCallersCommands();
  SendCom(m_encoder.EndRemote());
}

void CMWCmd_QRSL3_1::SendJXStartCmd() { SendJX(DescribeJob(JobRecords(), m_mode, m_job).bytes()); }

void CMWCmd_QRSL3_1::SendEndDocCmd() { SendShortEpilogue(m_encoder.EndQRSL3Mode()); }

}  // namespace kvcg
