// The remote-mode block ahead of a document, in the steps that the shorter prologues use too.
#include <algorithm>

#include "commands/generator.h"
#include "commands/job_records.h"
#include "commands/mechanism.h"
#include "platform/error_codes.h"
#include "platform/local_time.h"
#include "resource/resource_access.h"

namespace kvcg {
namespace {

// Stands in for the table's media type when the media options give a user media number.
// SendMediaIds then sends the number itself in a separate command.
constexpr uint8_t kUserMedia = 252;
// Used when no trim word is given for a borderless job. SendTrimBanner puts the high byte, 0xB0,
// in the first argument.
constexpr uint16_t kBorderlessTrim = 0xB0FF;
constexpr int kMaxThickness = 150;  // hundredths of a millimetre

// The enumerators are the ids 0, 1 and 2 that SetUserSetting takes as its first argument, so their
// order matters.
enum UserSetting : uint8_t { kMarginSetting, kPlatenGapSetting, kThirdSetting };
enum HostData : uint8_t { kVendorData = 1, kSystemData = 2, kMediaData = 4 };

// The texts of "JS" and "JU" open with two zero bytes, and are cut to what the record holds.
std::vector<uint8_t> Prefixed(Bytes text, size_t room) {
  // Two bytes of the room go to the leading zeros. With room for 10, a text of 20 bytes is cut to
  // 8 and the result is 10 bytes long. The room must be at least 2, or the unsigned subtraction
  // wraps and nothing is cut.
  return ByteWriter().U16(0).Append(text.first(std::min(text.size(), room - 2))).Release();
}

}  // namespace

// Everything between StartRemote and EndRemote has to be a remote-mode command. The job records
// come first, then the restart with its resets, and the device settings only after that.
void CMWCmd::SendStartDoc_RemoteCmd() {
  const bool own_job = !Has(ExOption::kNoJobFrame);
  const bool large_format = Has(PreSysEx::kLargeFormat);

  SendCom(m_encoder.StartRemote());
  if (own_job && Has(PreSysEx::kTimeStamp)) SendTimeStamp();
  if (Has(Capability::kJobRecordsAndDotCounts)) {
    SendJXStartCmd();
  } else {
    SendJS_JU_JH_HD_StartCmd(true);
  }
  if (own_job) RestartRemoteMode();

  if (Has(PostSysEx::kDuplex)) SendFirstDuplexSide();
  // With a media sequence, SendMechanismSettings sends the ids at their place in that sequence, so
  // they are left out here to avoid sending them twice.
  if (Has(Capability::kPaperId) && !HasMediaSequence()) SendMediaIds();
  SendInkRestAtStart();
  if (Has(PreSysEx::kMechanismSettings)) SendMechanismSettings();
  SendUserSettings();
  SendRollSettings();
  SendCustomMode();
  if (Has(PostSysEx::kDryTime)) SendDryTimes(DryTimeRule::kWhenGiven);
  // The ink command goes out either here or from SendJobStart, never from both.
  if (!Has(Capability::kInkBeforeJobStart)) SendInk();

  if (Has(PreSysEx::kRollPaper)) {
    if (large_format) SendCutting(m_mode.IsBorderless());
    SendSavePaper();
  }
  if (large_format || Has(Capability::kPaperThickness)) SendPaperThickness();
  if (Has(Capability::kPaperCheck)) SendCom(m_encoder.SetPaperChkMode(Has(ExOption::kPcCommand)));
  if (TakesPaperPath()) SendPaperPath();
  if (!large_format) SendCutPositions();
  // m_resources stays null until SetRscDLL is called, and SendWeaveResource dereferences it
  // without a check of its own.
  if (m_resources != nullptr) SendWeaveResource();
  SendCallersCommands();
  SendCom(m_encoder.EndRemote());
}

void CMWCmd::SendTimeStamp() {
  // The clock is read once, so that all six fields belong to the same moment.
  const LocalTime now = GetLocalTime();
  SendCom(m_encoder.SetTimeStamp(now.year, now.month, now.day, now.hour, now.minute, now.second));
}

void CMWCmd::SendJXStartCmd() {
  // num_copy is reported only under kPrinterCopies. Otherwise the record describes a single copy.
  const uint16_t copies = Has(ExOption::kPrinterCopies) ? m_parameters.num_copy : 1;
  SendJX(DescribeJob(JobRecords(m_mode), m_mode, m_job, copies).bytes());
}

void CMWCmd::SendJX(Bytes records) {
  if (!records.empty()) SendCom(m_encoder.SetJXCommand(records));
}

void CMWCmd::SendJS_JU_JH_HD_StartCmd(bool with_owner) {
  constexpr int kFirstVersionWithMedia = 4;
  if (Has(Capability::kJobStartRecords) && !Has(ExOption::kNoJobFrame)) SendJobStart(with_owner);
  // The media text does not depend on the job frame: it is sent even when SendJobStart is skipped,
  // provided the job record has version 4 or later.
  if (m_job != nullptr && m_job->version >= kFirstVersionWithMedia) {
    SendHostData(kMediaData, JobInformation(m_job).media, kMediaTextSize);
  }
}

void CMWCmd::SendJobStart(bool with_owner) {
  if (Has(Capability::kInkBeforeJobStart)) SendInk();
  if (Has(Capability::kNozzleCheck)) SendCom(m_encoder.SetNozzleCheck(Has(ExOption::kNcCommand)));
  // Version 0 ends the job start here, after the ink and nozzle commands have gone out. A null job
  // does not stop here but goes on to JobInformation.
  if (m_job != nullptr && m_job->version == 0) return;

  const JobInformation job(m_job);
  SendCom(m_encoder.JobStart(Prefixed(job.document, CPCommandConv::kJobStartRoom)));
  if (Has(Capability::kHostName) && job.IdentifiesHost()) {
    // The host name is cut to its room like the other texts, but gets no leading zero bytes.
    const Bytes host = job.host.first(std::min(job.host.size(), CPCommandConv::kJobHostNameRoom));
    SendCom(m_encoder.JobHostName(host, job.host_name_type, job.id));
  }
  if (Has(PreSysEx::kLargeFormat) && with_owner) {
    SendCom(m_encoder.JobUserName(Prefixed(job.owner, CPCommandConv::kJobUserNameRoom)));
  }
  SendHostData(kVendorData, job.vendor, kVendorTextSize);
  SendHostData(kSystemData, job.system, kSystemTextSize);
}

// The record has a fixed width, so a short text is padded with spaces: 5 bytes in a field of 8 get
// three. An empty text, or one longer than its field, is left out altogether rather than cut.
void CMWCmd::SendHostData(uint8_t type, Bytes text, size_t field_size) {
  if (!Has(Capability::kHostData) || text.empty() || text.size() > field_size) return;
  ByteWriter field;
  field.Append(text).Fill(field_size - text.size(), ' ');
  SendCom(m_encoder.SetHDdata(field.bytes(), type));
}

void CMWCmd::SendInk() {
  if (m_mode.ink_word != kUnset) SendCom(m_encoder.SetInk(m_mode.ink_word));
}

void CMWCmd::SendInkRestAtStart() {
  if (!Has(PostSysEx::kInkRest)) return;
  const bool banner = Has(ExOption::kBanner);
  SendCom(m_encoder.SetInkRest(banner ? kInkRestBeforeBanner : kInkRestBeforePages));
}

void CMWCmd::SendCustomMode() {
  const Bytes mode = m_mode.custom_mode;
  const int size = m_mode.custom_mode_size;
  // A size outside the array sends nothing. This keeps first(size) within its bounds, and the
  // signed comparison also catches negative sizes.
  if (size < 1 || size > std::ssize(mode)) return;
  SendCom(m_encoder.SetPrintingModeCustom(mode.first(size)));
}

// Must be called in remote mode, and returns in remote mode, so the caller's own EndRemote still
// has its match. The dummy commands and the resets go out between the two blocks.
void CMWCmd::RestartRemoteMode() {
  SendCom(m_encoder.EndRemote());
  SendDummyCom();
  SendDummyCom();
  SendResets(Has(PostSysEx::kLeavePacketMode));
  SendCom(m_encoder.StartRemote());
}

void CMWCmd::SendFirstDuplexSide() {
  // The command carries true only for the first job of a duplex pair of options. When either
  // option is missing it is still sent, with false.
  SendCom(m_encoder.SetDuplex(m_mode.HasAll(ExOption::kDuplex, ExOption::kFirstJob)));
}

uint8_t CMWCmd::MediaNumber() const {
  // This tests whether a number was given, not whether it is nonzero: a given 0 also selects
  // kUserMedia.
  return m_media.Get_user_media_number() ? kUserMedia : m_mode.SN04_Data.nMediaType;
}

void CMWCmd::SendMediaIds() {
  SendCom(m_encoder.SetMediaPaperID(MediaNumber(), m_mode.SN04_Data.nPaperID));
  // The table's own media type can be 252 without a number in the media options, and then 0 is
  // sent as the number. A given -1 keeps media type 252 but suppresses the number command.
  const int user_number = m_media.Get_user_media_number().value_or(0);
  if (MediaNumber() == kUserMedia && user_number != -1) {
    SendCom(m_encoder.SetUserMediaNumber(user_number, m_mode.user_media));
  }
  if (const auto id = m_media.Get_qmf_media_id()) SendCom(m_encoder.SetQmfMediaID(*id));
}

bool CMWCmd::HasMediaSequence() const {
  return m_mode.HasAny(Capability::kMediaIds, Capability::kMechanismData);
}

void CMWCmd::SendMechanismSettings() {
  if (HasMediaSequence()) {
    // This is an additional, earlier sending. SendStartDoc_RemoteCmd sends the path again near its
    // end if TakesPaperPath holds.
    if (m_mode.HasAll(Capability::kMechanismData, Capability::kEarlyPaperPath) && HasPaperPath()) {
      SendPaperPath();
    }
    SendMechanismData();
    SendMediaIds();
    // A printer with both the on and the off capability gets no third setting.
    SendFeedSettings(!m_mode.HasAll(Capability::kUserSetting2On, Capability::kUserSetting2Off));
  }
  SendMechanismSequence(MechanismSequence(m_mode, m_media, m_cut));
  // With a media sequence, SendFeedSettings has already sent the margin setting.
  if (!HasMediaSequence() && m_mode.HasAll(PostSysEx::kBorderless, PreSysEx::kLargeFormat)) {
    SendCom(m_encoder.SetUserSetting(kMarginSetting, GetMerginInfo()));
  }
}

void CMWCmd::SendMechanismData() {
  SendCom(m_encoder.SelectMechSeq_04HVer3());
  if (!Has(Capability::kMechanismData)) return;

  const MechanismData& data = m_mode.SN04_Data;
  // The check must precede first(), which is undefined for a count beyond the block. By the time
  // it throws, the command above has already been passed to the spooler.
  if (data.wSize > data.block.size()) throw kErrIllegalParameter;
  SendCom(m_encoder.SelectMechSeq_04H(data.version, Bytes(data.block).first(data.wSize)));
  // At most one feed adjustment is sent, and the 06 form wins when both capabilities are set.
  if (Has(Capability::kFeedAdjust06)) {
    const FeedAdjust06& feed = m_mode.AF06_Data;
    SendCom(m_encoder.SetAdjustFeed(feed.m1, feed.m2m3, feed.m4m5, feed.m1Adjust));
  } else if (Has(Capability::kFeedAdjust07)) {
    const FeedAdjust07& feed = m_mode.AF07_Data;
    SendCom(m_encoder.SetAdjustFeedEx(feed.m1, feed.m2, feed.m3m4, feed.m5m6, feed.m1Adjust,
                                      feed.m2Adjust));
  }
}

uint8_t CMWCmd::GetMerginInfo() const {
  if (Has(ExOption::kBorderlessAllSides)) return 2;
  // The bool becomes 0 or 1. A forced normal paper source gives 0 even when the extended area is
  // selected.
  return Has(ExOption::kExtendedArea) && !m_mode.bIracPaperSrcForceNormal;
}

void CMWCmd::SendFeedSettings(bool with_third) {
  SendCom(m_encoder.SetUserSetting(kMarginSetting, GetMerginInfo()));
  SendCom(m_encoder.SetUserSetting(kPlatenGapSetting, m_media.Get_platen_gap_mode().value_or(0)));
  if (!with_third) return;
  // The capabilities override the user's option: the first forces 1, the second forces 0, and
  // kUserSetting2 counts only when neither is set.
  const bool on = Has(Capability::kUserSetting2On) ||
                  (!Has(Capability::kUserSetting2Off) && Has(ExOption::kUserSetting2));
  SendCom(m_encoder.SetUserSetting(kThirdSetting, on));
}

void CMWCmd::SendUserSettings() {
  for (const auto [id, value] : UsedRows(m_mode.user_settings)) {
    SendCom(m_encoder.SetUserSetting(id, value));
  }
}

void CMWCmd::SendMechanismSequence(const std::vector<IdValue>& settings) {
  for (const auto [id, value] : settings) SendCom(m_encoder.SelectMechSeq(id, value));
}

void CMWCmd::SendDryTimes(DryTimeRule rule) {
  for (const auto [id, time] : DryTimes(m_mode, m_media, rule)) {
    SendCom(m_encoder.SetDryTime(id, time));
  }
}

void CMWCmd::SendRollSettings() {
  if (Has(PreSysEx::kRollPaper)) {
    // Mode 1 wins if both banner options are set, and 0 is sent explicitly for roll paper without
    // a banner.
    const int banner = Has(ExOption::kBanner) ? 1 : Has(ExOption::kBannerMode2) ? 2 : 0;
    SendCom(m_encoder.SetBannerMode(banner));
  }
  if (Has(PostSysEx::kBorderless) || HasTrimmedBanner()) {
    // -1 means that no trim word was given. A borderless job then sends 0xB0FF and any other job
    // 0, while a given word is sent unchanged.
    const uint16_t derived = m_mode.IsBorderless() ? kBorderlessTrim : 0;
    SendTrimBanner(m_mode.trim_banner == -1 ? derived : m_mode.trim_banner);
  }
}

bool CMWCmd::HasTrimmedBanner() const {
  return m_mode.HasAll(PreSysEx::kRollPaper, PreSysEx::kTrimBanner);
}

void CMWCmd::SendTrimBanner(uint16_t word) {
  SendCom(m_encoder.SetTrimBannerMode(word >> 8, word));
}

// A borderless page has no room for a cutting line.
void CMWCmd::SendCutting(bool borderless) {
  const bool line = Has(ExOption::kCutLine);
  SendCom(m_encoder.SetCutLineMode(line && !borderless));
  // Automatic cutting takes precedence. The cut line alone selects kCutLineOnly, whether or not
  // the page is borderless.
  SendCom(m_encoder.SetAutCutMode(Has(ExOption::kAutoCut) ? kCut : line ? kCutLineOnly : kNoCut));
}

void CMWCmd::SendSavePaper() {
  // Uses the same command as the cut mode, but with the values 0x40 and 0x41, so it is sent in
  // addition to the one from SendCutting.
  SendCom(m_encoder.SetAutCutMode(Has(ExOption::kSavePaper) ? kSavePaperOn : kSavePaperOff));
}

void CMWCmd::SendThicknessInTenths(int hundredths) {
  // The cap is applied before the division, which drops the remainder: 127 becomes 12, and 300
  // becomes 15.
  SendCom(m_encoder.SetPaperThick(std::min(hundredths, kMaxThickness) / 10));
}

// The media table gives one value for printers that count tenths of a millimetre, or two.
void CMWCmd::SendPaperThickness() {
  const auto given = m_media.Get_paper_thickness();
  const bool in_table = m_mode.ph_m1 != -1;
  const bool tenths = in_table && m_mode.ph_m2 == -1;
  // A given thickness wins over the table, but the table still decides the unit. Without a table
  // entry, a given value goes out in the two-value form; with neither, nothing is sent.
  if (given && tenths) {
    SendThicknessInTenths(*given);
  } else if (given) {
    // The cap of 150 keeps the value within one byte, so the second value is 0.
    SendCom(m_encoder.SetPaperThick2(std::min<int>(*given, kMaxThickness), 0));
  } else if (tenths) {
    SendCom(m_encoder.SetPaperThick(m_mode.ph_m1));
  } else if (in_table) {
    SendCom(m_encoder.SetPaperThick2(m_mode.ph_m1, m_mode.ph_m2));
  }
}

bool CMWCmd::TakesPaperPath() const {
  return HasPaperPath() &&
         m_mode.HasAny(PreSysEx::kLargeFormat, Capability::kPaperCheck, Capability::kPaperPath);
}

void CMWCmd::SendPaperPath() {
  SendCom(m_encoder.SetPaperPathMode(m_mode.paper_path[0], m_mode.paper_path[1]));
}

void CMWCmd::SendCutPositions() {
  constexpr std::array kResolutions = {360, 720, 1440, 2880};
  // By cut option, from 1: what happens at the top and at the bottom.
  constexpr std::array<std::array<uint8_t, 2>, 3> kActions = {{{1, 0}, {0, 0}, {1, 2}}};

  if (!m_mode.HasAll(ExOption::kBanner, ExOption::kAutoCut)) return;
  if (m_cut == nullptr || m_cut->version != 1) return;
  // An option below CUTCMD_ONECUT wraps to a very large unsigned number, which the range check
  // below rejects together with options that are too high.
  const size_t option = m_cut->cut_option - CUTCMD_ONECUT;
  // The index in the list is the code sent to the printer, so 720 gives 1. A resolution that is
  // not listed gives the list's size, and no positions are sent.
  const size_t resolution =
      std::ranges::find(kResolutions, m_parameters.prt_resolution.y) - kResolutions.begin();
  if (option >= kActions.size() || resolution == kResolutions.size()) return;

  // The factor is in tenths, and multiplying in 64 bits before dividing keeps the precision: a top
  // of 105 with factor 15 gives 157.
  const int64_t factor = GetUSFact().y;
  SendCom(m_encoder.SetCutPos(0, kActions[option][0], resolution, m_cut->top * factor / 10));
  SendCom(m_encoder.SetCutPos(0, kActions[option][1], resolution, m_cut->bottom * factor / 10));
}

void CMWCmd::SendWeaveResource() {
  if (const Resource weave = m_resources->GetResource(kWeaveModesResource, kWeaveResourceType)) {
    // The header announces the number of bytes, so exactly that many bytes of the resource must
    // follow it directly.
    SendCom(m_encoder.SetIracRscComHeader(weave.bytes().size()));
    m_spooler.SendData(weave.bytes());
  }
  if (Has(Capability::kTopSkipAndPageGap)) SendCom(m_encoder.SetFineMode(m_mode.bFineMode));
}

void CMWCmd::SendCallersCommands() {
  const REMOTECMD* commands = m_parameters.lpRemoteCmd;
  // The test on nSize also keeps a negative size from turning into a huge one in the cast below.
  // The caller's bytes go out unchanged and still inside the remote block.
  if (commands == nullptr || commands->lpData == nullptr || commands->nSize <= 0) return;
  m_spooler.SendData({commands->lpData, static_cast<size_t>(commands->nSize)});
}

}  // namespace kvcg
