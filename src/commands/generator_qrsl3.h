// The frame of a language-3 job. Its pages are opened and filled by the band processor.
#pragma once

#include "commands/generator.h"

namespace kvcg {

class CEncodeBuffer;
class CQRSL3V1;

class CMWCmd_QRSL3 : public CMWCmd {
 public:
  CMWCmd_QRSL3(const tagPRTSTRUCT3_12& parameters, const tagPRTINFOSTRUCT& mode,
               COndelSpooler& spooler, const CMediaOpt& media, const tagCUTCMD* cut,
               const tagTRIMINFO* trim, const tagJOBDATA_6* job, CQRSL3V1& commands,
               CEncodeBuffer& strips);

  void SendStartDocCmd(int) override;
  // Throws when the page's last rows cannot be coded.
  void SendEndPageCmd() override;
  void SendEndDocCmd() override;
  // After an aborted page, whose reset left language 3, the next page switches back into it.
  void ReenterLanguage3() { SendCom(m_encoder.StartQRSL3Mode()); }

 protected:
  void EnterLanguage3();

 private:
  void AbortPage();
  void FinishPage();

  CQRSL3V1& m_commands;
  CEncodeBuffer& m_strips;
};

// For printers that keep their own mechanism settings: a short prologue, whatever the flag words.
class CMWCmd_QRSL3_1 : public CMWCmd_QRSL3 {
 public:
  using CMWCmd_QRSL3::CMWCmd_QRSL3;

  void SendStartDocCmd(int) override;
  void SendEndDocCmd() override;

 protected:
  void SendStartDoc_RemoteCmd() override;
  void SendJXStartCmd() override;
};

}  // namespace kvcg
