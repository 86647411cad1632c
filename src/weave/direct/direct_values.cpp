// The values that the direct driver answers and takes.
#include "weave/direct/direct_driver.h"
#include "weave/schedule/band_zones.h"

namespace kvcg::weave {
namespace {

constexpr int kErrBitsPerDot = 7210;
constexpr int kErrNoHeadUse = 7226;
constexpr int kErrNoSchedule = 7227;
constexpr int kErrLayerCount = 7228;
constexpr int kErrCodeCount = 7229;
constexpr int kErrNoCodes = 7230;
constexpr int kErrCodeTooLarge = 7231;
constexpr int kErrHeaderForm = 7232;

// One mark per layer, in the two top bits, which codes up to kLargestUnmarkedCode leave clear.
constexpr uint8_t kLayerMarks[] = {0x00, 0x80, 0x40, 0xC0};
constexpr uint8_t kLargestUnmarkedCode = 0x1F;

}  // namespace

// Small answers are copied out through Answer(), while the zone and layer records are handed on by
// reference, to be filled in or to supply the input. The state is checked in each getter, as they
// differ in when they may be asked.
void DirectDriver::STM_GetValue(int id, void* value) {
  switch (id) {
    case IRACD_VALUE_BRS_STARTJOB:
      return STM_GetValue_BRS_STARTJOB(RecordAt<IRACS_BRS_INFO>(value));
    case IRACD_VALUE_BRS_STARTPAGE:
      return STM_GetValue_BRS_STARTPAGE(RecordAt<IRACS_BRS_INFO>(value));
    case IRACD_VALUE_MINIMUM_LENGTH:
      return Answer(value, STM_GetValue_MINIMUM_LENGTH());
    case IRACD_VALUE_SWITCHING_POSITION:
      return Answer(value, STM_GetValue_SWITCHING_POSITION());
    case IRACD_VALUE_USE_HEAD:
      return Answer(value, STM_GetValue_USE_HEAD());
    case IRACD_VALUE_LAYERS_INKCODE:
      return STM_GetValue_LAYERS_INKCODE(RecordAt<IRACS_LAYERS_INKCODE>(value));
    case IRACD_VALUE_ESCi_LINENUM:
      return Answer(value, STM_GetValue_ESCi_LINENUM());
    default:
      throw kErrGetValue;
  }
}

void DirectDriver::STM_SetValue(int id, const void* value) {
  switch (id) {
    case IRACD_SET_VALUE_UNITRASTER:
      return STM_SetValue_UNITRASTER(RecordAt<uint32_t>(value));
    case IRACD_SET_VALUE_LENGTH:
      return STM_SetValue_LENGTH(RecordAt<int32_t>(value));
    case IRACD_SET_VALUE_BITLEN:
      return STM_SetValue_BITLEN(RecordAt<int32_t>(value));
    case IRACD_SET_VALUE_ESCi_FORM:
      return STM_SetValue_ESCi_FORM(RecordAt<uint8_t>(value));
    case IRACD_SET_VALUE_ESCi_HEADNO:
      return STM_SetValue_ESCi_HEADNO(RecordAt<uint8_t>(value));
    case IRACD_SET_VALUE_CMD_OPTION:
      return STM_SetValue_CMD_OPTION(RecordAt<IRACS_CMD_OPTION>(value));
    default:
      throw kErrSetValue;
  }
}

// Callers pass the code that an unknown id would give, so a job with an older interface version
// gets the same refusal as for an id that does not exist.
void DirectDriver::RequireNewestVersion(int code) const {
  if (STM_GetAPIVersion() < InterfaceVersion(1, 5)) throw code;
}

// The schedule exists only if the job was set up with IRACD_INSTRUCTION_SCHEDULE; without it every
// question that needs one ends here.
ScheduleObject& DirectDriver::RequiredSchedule() {
  if (!m_schedule) throw kErrNoSchedule;
  return *m_schedule;
}

void DirectDriver::STM_GetValue_BRS_STARTJOB(IRACS_BRS_INFO& zones) {
  if (HasFailed()) throw kErrGetState;
  RequireBandZones(RequiredSchedule());
  // base_position is set after this call, so its value is the one from below whatever the call
  // stores there.
  DescribeJobZones(RequiredSchedule(), zones);
  const bool borderless = m_setup.paper_source == IRACD_SOURCE_NODEPTHS;
  // m_loader needs no check of its own: it is created just before the schedule, which
  // RequiredSchedule() has already found.
  zones.base_position = borderless ? m_loader->RSC_GetICMResourceData().top_not_printed : 0;
}

void DirectDriver::STM_GetValue_BRS_STARTPAGE(IRACS_BRS_INFO& zones) {
  RequireState(DriverState::kPageOpen, kErrGetState);
  RequireBandZones(RequiredSchedule());
  DescribePageZones(RequiredSchedule(), m_unit_raster, zones);
}

uint32_t DirectDriver::STM_GetValue_MINIMUM_LENGTH() {
  RequireState(DriverState::kPageOpen, kErrGetState);
  return RequiredSchedule().MLE_GetMinLength();
}

IRACS_SWITCHING_POSITION DirectDriver::STM_GetValue_SWITCHING_POSITION() {
  RequireState(DriverState::kPageOpen, kErrGetState);
  // The answer holds a pointer to this member, so the positions must outlive the call. Asking
  // again overwrites what an earlier answer points to.
  m_switching_positions = RoundSwitchingRasters(
      RequiredSchedule(), RequiredSchedule().MLE_GetHTMaskSwitchingPosition(), m_unit_raster);
  return {static_cast<uint32_t>(m_switching_positions.size()), m_switching_positions.data()};
}

const IRACS_USE_HEAD* DirectDriver::STM_GetValue_USE_HEAD() const {
  if (HasFailed()) throw kErrGetState;
  // A job without a schedule has no loader, and gets the same code as a resource that lists no
  // heads.
  if (!m_loader || m_loader->RSC_GetICMResourceData().use_head.count == 0) throw kErrNoHeadUse;
  return &m_loader->RSC_GetICMResourceData().use_head;
}

// Writes the input codes once per layer, each with the layer's mark. For 2 layers and the codes 01
// 05 the output is 01 05 81 85, so it needs room for codes.total bytes.
void DirectDriver::STM_GetValue_LAYERS_INKCODE(const IRACS_LAYERS_INKCODE& codes) const {
  if (HasFailed()) throw kErrGetState;
  if (codes.layers < 1 || codes.layers > std::size(kLayerMarks)) throw kErrLayerCount;
  const uint64_t total = uint64_t{codes.layers} * codes.codes_per_layer;
  // Refusing a total of 0 also refuses an empty input, for which the maximum taken below would be
  // undefined.
  if (total < 1 || total > IRACD_MAX_INKS || std::cmp_not_equal(codes.total, total)) {
    throw kErrCodeCount;
  }
  if (codes.input == nullptr || codes.output == nullptr) throw kErrNoCodes;
  const Bytes input(codes.input, codes.codes_per_layer);
  // A larger code could already have mark bits set, and codes of different layers could then come
  // out the same.
  if (std::ranges::max(input) > kLargestUnmarkedCode) throw kErrCodeTooLarge;
  uint8_t* output = codes.output;
  for (const uint8_t mark : Bytes(kLayerMarks).first(codes.layers)) {
    for (const uint8_t code : input) {
      // Each marked code has to be in the ink table. If one is not, the codes before it have
      // already been written.
      m_resource.STR_CheckDQMInkCodeExist(mark | code);
      *output++ = mark | code;
    }
  }
}

uint32_t DirectDriver::STM_GetValue_ESCi_LINENUM() const {
  RequireState(DriverState::kJobOpen, kErrGetState);
  RequireNewestVersion(kErrGetValue);
  return lines_per_band();
}

// Accepted in any state but a failed one, even in the middle of a page. Later answers on page
// zones and switching positions use the new unit.
void DirectDriver::STM_SetValue_UNITRASTER(uint32_t rasters) {
  if (HasFailed()) throw kErrSetState;
  if (rasters == 0) throw kErrUnitRaster;
  m_unit_raster = rasters;
}

// Only the schedule cares how long a page is, and only for this page.
void DirectDriver::STM_SetValue_LENGTH(int32_t rasters) {
  RequireState(DriverState::kPageOpen, kErrSetState);
  // The length may change while the first band is being collected, even after some of its lines
  // have come in, but not once the band has moved on.
  if (m_band_start != 0) throw kErrSetState;
  if (!m_schedule) return;
  // Thrown outside FailingInto(), so a length that is too short leaves the page open and the
  // caller can try another. A failure while the table is rebuilt spoils the page.
  if (rasters < m_schedule->MLE_GetMinLength()) throw kErrBelowMinimumLength;
  FailingInto(DriverState::kPageFailed, [&] { m_schedule->MLE_ReCreateSchedulingTable(rasters); });
}

// Has to be called before the first page, and the value then holds for later pages too. It cannot
// change within a page, whose shift and rounding unit were worked out from it.
void DirectDriver::STM_SetValue_BITLEN(int32_t bits) {
  RequireState(DriverState::kJobOpen, kErrSetState);
  if (bits != 1 && bits != 2) throw kErrBitsPerDot;
  m_bits_per_dot = bits;
}

void DirectDriver::STM_SetValue_ESCi_FORM(uint8_t form) {
  RequireState(DriverState::kJobOpen, kErrSetState);
  // The form is unsigned, so only the upper end needs a check before the cast.
  if (form > static_cast<uint8_t>(HeaderForm::kLong)) throw kErrHeaderForm;
  m_header_form = static_cast<HeaderForm>(form);
}

void DirectDriver::STM_SetValue_ESCi_HEADNO(uint8_t head) {
  RequireState(DriverState::kJobOpen, kErrSetState);
  RequireNewestVersion(kErrSetValue);
  // Goes into the header of each raster image from the next page on.
  m_head = head;
}

void DirectDriver::STM_SetValue_CMD_OPTION(const IRACS_CMD_OPTION& option) {
  RequireState(DriverState::kJobOpen, kErrSetState);
  RequireNewestVersion(kErrSetValue);
  // sends_blanks() reads the option back from the encoder. As it is taken only between pages,
  // blank lines are treated in one way throughout a page.
  m_encoder.KVC_SetCmdOption(option);
}

}  // namespace kvcg::weave
