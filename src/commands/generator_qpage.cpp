/*
 * Frames a page-language job with a remote-mode prologue, an optional set-up at each page start,
 * page feeds and an epilogue. SetColorOption sends nothing itself: it stores the values and notes
 * whether they changed, and the next page start turns them into commands. It therefore has to be
 * called before the page it applies to. The end of the document forgets the stored values.
 */
#include "commands/generator_qpage.h"

namespace kvcg {

void CMWCmd_QPAGE::SetColorOption(int brightness, int contrast, int saturation, int red, int green,
                                  int blue, int gamma) {
  const ColorOptions color = {{brightness, contrast, saturation, red, green, blue}, gamma};
  // After a reset m_color is empty, which compares unequal to any value, so the first call always
  // counts as a change.
  m_color_changed = m_color != color;
  m_color = color;
}

void CMWCmd_QPAGE::ResetColorOption() {
  m_color.reset();
  m_color_changed = false;
}

void CMWCmd_QPAGE::SendStartDocCmd(int) {
  m_started = true;
  m_spooler.SendEscape(Escape::kStartDocBegin);
  SendLeadingFiller();
  SendResets(Has(PostSysEx::kLeavePacketMode));
  SendStartDoc_RemoteCmd();
  SendCom(m_encoder.StartQPageMode());
  m_spooler.SendEscape(Escape::kStartDocEnd);
}

void CMWCmd_QPAGE::SendStartPageCmd(int) {
  m_spooler.SendEscape(Escape::kStartPageBegin);
  // The flag is true only while m_color holds a value, because the two are set and reset together.
  // That makes the dereference valid.
  if (m_color_changed) SendPageSetUp(*m_color);
  m_spooler.SendEscape(Escape::kStartPageEnd);
}

void CMWCmd_QPAGE::SendPageSetUp(const ColorOptions& color) {
  const tagPRTSTRUCT3_12& job = m_parameters;
  const ModeSettings& table = m_mode.ModeData;

  SendCom(m_encoder.GS_SetRenderRes(job.src_resolution.x, job.src_resolution.y));
  SendCom(m_encoder.GS_HardReset());
  SendCom(m_encoder.GS_SetMemoryMode());
  SendCom(m_encoder.GS_SetMinUnit(job.src_resolution.x));
  SendCom(m_encoder.GS_SetPrintAreaX(job.src_margin.x, job.src_print_area.x));
  SendCom(m_encoder.GS_SetPrintAreaY(job.src_margin.y, job.src_print_area.y));
  SendCom(m_encoder.GS_SetMW(table.shEscMWmodeN1, table.shEscMWmodeN2));
  SendCom(m_encoder.GS_SetPrintDir(Has(MwType::kHighSpeed)));
  SendCom(m_encoder.GS_SetDotSize(table.wDotSize));
  SendCom(m_encoder.GS_SetPrintRes(job.prt_resolution.x, job.prt_resolution.y));
  // When the media options have no duty for this number of ink planes, kFullDuty is sent.
  SendCom(m_encoder.GS_SetInkDuty(m_media.Get_duty(m_mode.nNumPlane).value_or(kFullDuty)));
  SendCom(m_encoder.GS_SetPaperSize(job.src_paper_size.x, job.src_paper_size.y));
  SendCom(m_encoder.GS_SetGamma(color.gamma));
  SendCom(m_encoder.GS_SetColorOption(color.adjustments));
  SendCom(m_encoder.GS_SetLogBandPrnDir());
  SendCom(m_encoder.GS_SetLogBandMode());
  SendCom(m_encoder.GS_SetColor(job.prt_format != kPrtFormatMono));
}

void CMWCmd_QPAGE::SendEndPageCmd() {
  m_spooler.SendEscape(Escape::kEndPageBegin);
  if (!Has(PreSysEx::kLargeFormat)) {
    EjectDesktopPage();
  } else if (PrepareFormFeed()) {
    SendCom(m_encoder.FormFeed());
  }
  m_spooler.SendEscape(Escape::kEndPageEnd);
}

void CMWCmd_QPAGE::SendEndDocCmd() {
  // A document that never started, as when its first page was refused, has no page language to
  // leave; the printer would read that command as something else.
  OpenEpilogue(m_started ? m_encoder.EndQPageMode() : Bytes());
  SendJobSummaryAndEnd(m_aborted);
  CloseEpilogue(false);
  // Makes the first SetColorOption of a later document count as a change, so that its page set-up
  // is sent even for the same values.
  ResetColorOption();
}

}  // namespace kvcg
