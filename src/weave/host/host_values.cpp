// The values that the host-side driver answers and takes.
#include "weave/host/host_values.h"

#include "platform/arithmetic.h"
#include "weave/host/host_driver.h"
#include "weave/schedule/band_zones.h"

namespace kvcg::weave {
namespace {

constexpr int kErrPassesDrawn = 1068;
constexpr int kErrMaskSetCount = 1071;
constexpr int kErrNoHeadUse = 1084;
constexpr int kErrNoChipHeads = 8065;
constexpr int kErrChipState = 8066;
constexpr int kErrTimingState = 8077;

// The minor interface versions that bring a value.
constexpr uint32_t kOptionsVersion = 5;
// This is a lower bound for the job, function and head position values, but an upper bound for
// ICM_GetValue_NEXTMW_SCHEDULE, which refuses from this minor version on.
constexpr uint32_t kJobInfoVersion = 7;
constexpr uint32_t kIgnoreVersion = 8;

// From here on a switching position stands for none.
constexpr int32_t kFarPosition = 0x3FFFFFFF;

}  // namespace

// The two zone values are filled in place in the caller's record. The others are worked out before
// Answer is entered, so a getter that throws leaves `value` unwritten.
void HostDriver::ICM_GetValue(int id, void* value) {
  switch (id) {
    case IRACD_VALUE_BRS_STARTJOB:
      return ICM_GetValue_BRS_STARTJOB(RecordAt<IRACS_BRS_INFO>(value));
    case IRACD_VALUE_BRS_STARTPAGE:
      return ICM_GetValue_BRS_STARTPAGE(RecordAt<IRACS_BRS_INFO>(value));
    case IRACD_VALUE_MINIMUM_LENGTH:
      return Answer(value, ICM_GetValue_MINIMUM_LENGTH());
    case IRACD_VALUE_SWITCHING_POSITION:
      return Answer(value, ICM_GetValue_SWITCHING_POSITION());
    case IRACD_VALUE_USE_HEAD:
      return Answer(value, ICM_GetValue_USE_HEAD());
    case IRACD_VALUE_PREBUFF_RASTER:
      return Answer(value, ICM_GetValue_PREBUFF_RASTER());
    default:
      throw kErrGetValue;
  }
}

void HostDriver::ICM_SetValue(int id, const void* value) {
  switch (id) {
    case IRACD_SET_VALUE_UNITRASTER:
      return ICM_SetValue_UNITRASTER(RecordAt<uint32_t>(value));
    case IRACD_SET_VALUE_LENGTH:
      return ICM_SetValue_LENGTH(RecordAt<int32_t>(value));
    case IRACD_SET_VALUE_IGNORERASTER:
      return ICM_SetValue_IGNORERASTER(RecordAt<IRACS_IGNORE_RASTER>(value));
    case IRACD_SET_VALUE_CMD_OPTION:
      return ICM_SetValue_CMD_OPTION(RecordAt<IRACS_CMD_OPTION>(value));
    case IRACD_SET_VALUE_YDS_COLOR:
      return ICM_SetValue_YDS_COLOR(RecordAt<IRACS_YDS_COLOR>(value));
    default:
      throw kErrSetValue;
  }
}

// Passes in every state that HasFailed does not report, so values behind it can be asked with or
// without an open page.
void HostDriver::RequireWorking() const {
  if (HasFailed()) throw kErrGetState;
}

// For values that describe the page before its first pass. Once a pass is counted they fail with a
// code of their own, not with the state error.
void HostDriver::RequireUndrawnPage() const {
  RequireState(DriverState::kPageOpen, kErrGetState);
  if (m_page.passes > 0) throw kErrPassesDrawn;
}

void HostDriver::RequireVersion(uint32_t minor, int code) const {
  if (ICM_GetAPIVersion() < InterfaceVersion(1, minor)) throw code;
}

// The qualified name is needed, since the member hides the free function of the same name. The
// code is thrown as a plain int because handlers match by exact type, and the other codes here are
// int constants.
void HostDriver::RequireBandZones() const {
  weave::RequireBandZones(*m_schedule);
  if (Has(Function::kBlankSkip)) throw int{IRACD_BRS_BLANK_SKIP};
}

void HostDriver::ICM_GetValue_BRS_STARTJOB(IRACS_BRS_INFO& zones) const {
  RequireWorking();
  RequireBandZones();
  DescribeJobZones(*m_schedule, zones);
  zones.base_position = Unprinted().top;
}

void HostDriver::ICM_GetValue_BRS_STARTPAGE(IRACS_BRS_INFO& zones) {
  RequireState(DriverState::kPageOpen, kErrGetState);
  RequireBandZones();
  DescribePageZones(*m_schedule, m_unit_raster, zones);
}

// Tests for kFailed alone, so kPageFailed does not block the question.
uint32_t HostDriver::ICM_GetValue_MINIMUM_LENGTH() const {
  if (m_state == DriverState::kFailed) throw kErrGetState;
  return m_schedule->MLE_GetMinLength();
}

// Moves the schedule's two switching rasters down by the rasters left out at the top, then rounds
// them to the caller's unit. A first raster of 0 stays 0: with 20 ignored rasters, 100 becomes 120
// but 0 is kept. A second one at or beyond kFarPosition is kept too, so that it still reads as
// none. The sums are made in 64 bits and then saturated, so they cannot wrap.
IRACS_SWITCHING_POSITION HostDriver::ICM_GetValue_SWITCHING_POSITION() {
  RequireState(DriverState::kPageOpen, kErrGetState);
  SwitchingRasters rasters = m_schedule->MLE_GetHTMaskSwitchingPosition();
  if (rasters.first != 0) rasters.first = Saturate<int32_t>(int64_t{rasters.first} + m_ignored.top);
  if (rasters.second < kFarPosition) {
    rasters.second = Saturate<int32_t>(int64_t{rasters.second} + Unprinted().top);
  }
  m_switching_positions = RoundSwitchingRasters(*m_schedule, rasters, m_unit_raster);
  // The answer points into this object, not at a copy. It lasts as long as the driver, and the
  // next call overwrites it.
  return {static_cast<uint32_t>(m_switching_positions.size()), m_switching_positions.data()};
}

// The pointer leads into m_data, so the caller must not free it.
const IRACS_USE_HEAD* HostDriver::ICM_GetValue_USE_HEAD() const {
  RequireWorking();
  if (m_data.use_head.count == 0) throw kErrNoHeadUse;
  return &m_data.use_head;
}

uint32_t HostDriver::ICM_GetValue_PREBUFF_RASTER() const {
  RequireWorking();
  return static_cast<uint32_t>(m_schedule->MLE_GetPreBuffringRasterPos()) + m_ignored.top;
}

// Allowed with a page open as well. The new unit counts from the next question for page zones or
// switching positions; answers already given are not rounded again.
void HostDriver::ICM_SetValue_UNITRASTER(uint32_t rasters) {
  if (HasFailed()) throw kErrSetState;
  if (rasters == 0) throw kErrUnitRaster;
  m_unit_raster = rasters;
}

void HostDriver::ICM_SetValue_LENGTH(int32_t rasters) {
  RequireState(DriverState::kPageOpen, kErrSetState);
  if (m_page.passes > 0) throw kErrSetState;
  // The floor of 1 refuses zero and negative lengths even when the schedule reports a minimum of
  // 0.
  if (rasters < std::max(m_schedule->MLE_GetMinLength(), 1)) throw kErrBelowMinimumLength;
  // The checks stand before this block, so a refused length leaves the page as it was. From here
  // the schedule is being rebuilt, and an error halfway would leave it out of step with m_page,
  // hence the failed page.
  FailingInto(DriverState::kPageFailed, [&] {
    m_page.position = m_schedule->MLE_ReCreateSchedulingTable(rasters);
    m_page.length = rasters;
    FitToSchedule();
  });
}

// Must come before the first page. The rest is taken in 64 bits so that extreme values cannot
// overflow: a length of 1000 with 200 off the top and 100 off the bottom leaves 700, which may
// equal the minimum length but not fall below it. Negative counts are refused separately because
// they would make the rest larger. m_ignored changes only after all checks pass.
void HostDriver::ICM_SetValue_IGNORERASTER(const IRACS_IGNORE_RASTER& rasters) {
  RequireState(DriverState::kJobOpen, kErrSetState);
  RequireVersion(kIgnoreVersion, kErrSetValue);
  const int64_t rest = int64_t{m_setup.print_data.length} - rasters.top - rasters.bottom;
  if (UnitLeavesRastersOut() || rasters.top < 0 || rasters.bottom < 0 ||
      rest < m_loader->RSC_GetMLEResourceData().minimum_length) {
    throw kErrSetValue;
  }
  m_ignored = rasters;
}

void HostDriver::ICM_SetValue_CMD_OPTION(const IRACS_CMD_OPTION& option) {
  RequireState(DriverState::kJobOpen, kErrSetState);
  RequireVersion(kOptionsVersion, kErrSetValue);
  m_encoder.KVC_SetCmdOption(option);
}

void HostDriver::ICM_SetValue_YDS_COLOR(const IRACS_YDS_COLOR& corrections) {
  if (!ICM_IsStatusBeforeStartPage()) throw kErrSetState;
  RequireVersion(kOptionsVersion, kErrSetValue);
  // With a count of 0 the three arrays may be null; with more, all of them must be there.
  if (corrections.count > 0 &&
      !(corrections.colors && corrections.values && corrections.divisors)) {
    throw kErrSetValue;
  }
  m_schedule->MLE_SetCorrectionArrayOfColorPosOffset(corrections);
}

MirRecord HostDriver::ICM_GetValue_MIR() {
  RequireUndrawnPage();
  return m_schedule->MLE_GetMIR();
}

uint8_t HostDriver::ICM_GetValue_DOTSIZE() const {
  RequireWorking();
  return m_encoder.KVC_GetDotSize();
}

InkTable HostDriver::ICM_GetValue_COLORCODE() const {
  RequireWorking();
  return {m_data.ink_codes, m_data.ink_colors};
}

IRACS_VALUE HostDriver::ICM_GetValue_OFFAREA() const {
  RequireWorking();
  return m_margins;
}

uint8_t HostDriver::ICM_GetValue_POLMASKNUM() const {
  RequireWorking();
  const int count = OverlapMasks::PMM_CountPOLMaskSetNum();
  // A negative count must be caught before the cast, which would turn -1 into 255.
  if (count < 0) throw kErrMaskSetCount;
  return static_cast<uint8_t>(count);
}

// `count` must be exactly the number that ICM_GetValue_POLMASKNUM answers. If the unit has fewer
// sets, say 5 for a count of 8, the last 3 records stay as the caller left them. The second check
// keeps the copy inside the caller's array.
void HostDriver::ICM_GetValue_POLMASKSET(int count, MaskSet* sets) const {
  RequireWorking();
  if (sets == nullptr || count != OverlapMasks::PMM_CountPOLMaskSetNum()) throw kErrGetValue;
  if (count < std::ssize(m_data.mask_sets)) throw kErrMaskSetCount;
  std::ranges::copy(m_data.mask_sets, sets);
}

// Answers what the unit itself leaves out, not what ICM_SetValue_IGNORERASTER stored.
IRACS_IGNORE_RASTER HostDriver::ICM_GetValue_IGNORERASTER() const {
  RequireWorking();
  return {m_data.top_not_printed, m_data.bottom_not_printed};
}

// Asked before any pass is drawn, while m_page still describes the first one. The feed is the
// distance from the head's top to that pass: position 500 and head top -40 give 540, to which the
// ignored top rasters are added.
CuringInfo HostDriver::ICM_GetValue_CURING() const {
  RequireUndrawnPage();
  const int pitch = m_schedule->MLE_GetNozzlePitchIncludedNozzleInfo() * m_data.split.count;
  if (pitch == 0) throw kErrGetState;
  const int64_t feed = int64_t{m_page.position} - m_schedule->MLE_GetHeadTopPosition();
  return {Saturate<int32_t>(feed + m_ignored.top),
          Saturate<int32_t>(m_page.buffering_end + Unprinted().top), Has(Function::kCuring), pitch};
}

uint16_t HostDriver::ICM_GetValue_VERTICAL_DENOMI() const {
  RequireWorking();
  return VerticalDenominator();
}

RasterSpan HostDriver::ICM_GetValue_NEXTMW_SCHEDULE() const {
  RequireState(DriverState::kPageOpen, kErrGetState);
  if (ICM_GetAPIVersion() >= InterfaceVersion(1, kJobInfoVersion)) throw kErrGetValue;
  // buffering_end is exclusive and can run past the data, while the answered span includes its
  // last raster. With 640 needed and 600 in the data, the last is 599.
  const int64_t end = std::min<int64_t>(m_page.buffering_end, m_setup.print_data.length);
  return {Saturate<int32_t>(FirstRasterInReach()), Saturate<int32_t>(end - 1)};
}

ShiftCount HostDriver::ICM_GetValue_SSS_SHIFT_NUM() const {
  return {ICM_GetValue_SSS_Enable(), ICM_GetValue_SSS_ShiftNum()};
}

// The size is checked before anything is written. Elements past the returned count are left
// untouched.
ShiftArray HostDriver::ICM_GetValue_SSS_SHIFT_ARRAY(std::span<int16_t> shifts) const {
  const int count = ICM_GetValue_SSS_ShiftNum();
  if (std::ssize(shifts) < count) throw kErrGetValue;
  for (int i = 0; i < count; ++i) shifts[i] = static_cast<int16_t>(ICM_GetValue_SSS_Shift(i));
  return {ICM_GetValue_SSS_ShiftResolution(), count};
}

// Answered only between job start and the first page. It uses the same PrintLength and Unprinted
// as the rest of the driver, so the numbers agree with later page values.
BasicJobInfo HostDriver::ICM_GetValue_BasicJob() const {
  RequireState(DriverState::kJobOpen, kErrGetState);
  RequireVersion(kJobInfoVersion, kErrGetValue);
  return {.horizontal_resolution = m_data.horizontal_resolution,
          .vertical_resolution = m_data.vertical_resolution,
          .vertical_denominator = VerticalDenominator(),
          .dot_size = m_encoder.KVC_GetDotSize(),
          .method = m_loader->RSC_GetESCResourceData().method,
          .phase_count = m_data.phase_count,
          .buffer_depth = m_data.buffer_depth,
          .print_length = Saturate<int32_t>(PrintLength(m_setup.print_data.length)),
          .margins = m_margins,
          .unprinted = Unprinted()};
}

FunctionInfo HostDriver::ICM_GetValue_FunctionFlag() const {
  RequireState(DriverState::kJobOpen, kErrGetState);
  RequireVersion(kJobInfoVersion, kErrGetValue);
  // Read from the encoder at the time of the call, so ICM_SetValue_CMD_OPTION should come first if
  // its flags are to show here.
  return {.mono_color_switching = Has(Function::kMonoColorSwitching),
          .top_of_page_with_settings = SendsTopWithSettings(),
          .command_option = m_encoder.KVC_GetCmdOption().flags != 0,
          .banding_correction = m_schedule->MLE_BRS(),
          .curing = Has(Function::kCuring)};
}

int32_t HostDriver::ICM_GetValue_HEAD_POSITION() const {
  RequireState(DriverState::kPageOpen, kErrGetState);
  RequireVersion(kJobInfoVersion, kErrGetValue);
  // Widening the first operand is enough: the sum runs from left to right, so each addition is
  // made in 64 bits before the result is saturated.
  return Saturate<int32_t>(int64_t{m_encoder.KVC_GetCurrentHeadPos()} +
                           m_schedule->MLE_GetOffsetNozzleMax() + Unprinted().top);
}

void HostDriver::ICM_SetValue_YDS(const CorrectionArray& corrections) {
  if (corrections.numerators == nullptr || corrections.denominators == nullptr) throw kErrGetValue;
  m_schedule->MLE_SetYdsCorrectionArray(corrections.rows, corrections.columns,
                                        corrections.numerators, corrections.denominators);
}

void HostDriver::ICM_SetValue_NLM(const ChipUse& use) {
  // This setter and ICM_SetValue_RLS refuse a wrong state with their own codes, where the setters
  // with an id throw kErrSetState.
  RequireState(DriverState::kJobOpen, kErrChipState);
  if (use.heads.data() == nullptr) throw kErrNoChipHeads;
  m_schedule->MLE_SetNlmChipUsed(use.chip, use.heads);
}

void HostDriver::ICM_SetValue_RLS(int timing) {
  RequireState(DriverState::kJobOpen, kErrTimingState);
  m_schedule->MLE_SetRlsDischargeTiming(timing);
}

}  // namespace kvcg::weave
