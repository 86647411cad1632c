// The schedule object's life cycle and its walk over the passes.
#include "weave/schedule/schedule_object.h"

#include "platform/arithmetic.h"

namespace kvcg::weave {
namespace {

constexpr int kErrObjectMemory = 3001;
constexpr int kErrNextPass = 3012;
constexpr int kErrChangeLogicPass = 3013;
constexpr int kErrCreatePass = 3015;
constexpr int kErrCurrentPass = 3016;
constexpr int kErrLogicWithoutMode = 3019;
constexpr int kErrTooManyInks = 3020;
constexpr int kErrTooManyPassesBack = 3030;
constexpr int kErrPassBeyondBody = 3031;
constexpr int kErrRecreatePass = 3032;
constexpr int kErrValueId = 3040;

// The entry sizes that the memory estimate reckons with.
constexpr size_t kTransferEntryBytes = 16;
constexpr size_t kFooterEntryBytes = 6;
constexpr size_t kNozzleBytes = 9;
constexpr size_t kHeadBytes = 8;
constexpr size_t kJointBytes = 12;

// Two heads with 32 bytes of joint masks each take 2 x 8 + 2 x (2 + 32) + 12 = 96 bytes; a single
// head is charged for no joint.
size_t EstimateHeadBytes(Table<Head> heads) {
  size_t bytes = heads.size() * kHeadBytes;
  if (heads.size() < 2) return bytes;
  for (const Head& head : heads) bytes += sizeof(uint16_t) + head.joint_masks.size_bytes();
  return bytes + (heads.size() - 1) * kJointBytes;
}

}  // namespace

// The heap and the resource data are held by reference and must outlive the object. The head table
// reads the heads through m_data, which is declared, and so set, before it.
ScheduleObject::ScheduleObject(Heap& heap, int slant_correction, ResourceLoader& loader)
    : m_heap(heap),
      m_data(loader.RSC_GetMLEResourceData()),
      m_slant_correction(slant_correction),
      m_halftone(loader.RSC_TransferLht()),
      m_correction(loader.RSC_TransferYds()),
      m_kinds(loader.RSC_TransferNlm()),
      m_timing(loader.RSC_TransferRls()),
      m_table(heap, m_data.heads) {}

Owned<ScheduleObject> ScheduleObject::MLE_Constructor(Heap& heap, int slant_correction,
                                                      ResourceLoader& loader) {
  return MakeModule<ScheduleObject>(kErrObjectMemory, heap, heap, slant_correction, loader);
}

int32_t ScheduleObject::MLE_StartPage(int32_t length, Bytes ink_codes) {
  FreeSchedule();
  m_auto_bottom_length = m_logic_offset = m_not_print_top = 0;
  m_length = m_not_print_end = length;
  m_pass = 0;
  if (ink_codes.size() > m_ink_codes.size()) throw kErrTooManyInks;
  const int columns = MLE_IsNozzleAreaInkAssign() ? MLE_GetStackedHTColumnNum() : 0;
  for (int ink = 0; ink < std::ssize(ink_codes); ++ink) {
    m_ink_codes[ink] = ink < columns ? MLE_GetStackedHTColumnQrsl(ink) : ink_codes[ink];
    // The virtual nozzle arrays run against the order of the colours.
    const int color = IndexOf(m_data.colors, m_ink_codes[ink]);
    // With 4 unit colours, colour 0 gets array 3 and colour 3 gets array 0; a code that is not
    // among them gets 0.
    m_halftone_arrays[ink] = static_cast<int16_t>(color < 0 ? 0 : m_data.colors.size() - 1 - color);
  }
  // Rebuild lays out the layers with these colours, so the page must be started before a schedule
  // is built.
  m_colors = PageColors(rows(), std::span(m_ink_codes).first(ink_codes.size()));
  return MLE_GetHeadTopPosition();
}

const Schedule& ScheduleObject::schedule() const {
  if (!m_schedule) throw kErrCurrentPass;
  return *m_schedule;
}

void ScheduleObject::GetResouceData(int logic) {
  const WeaveMode* mode = m_data.ModeOf(logic);
  if (mode == nullptr) throw kErrLogicWithoutMode;
  m_schedule.emplace(m_heap, *mode);
  // Kept apart from the schedule, so the pitch can still be asked for after that is freed.
  m_pitch = static_cast<int16_t>(mode->pitch);
}

void ScheduleObject::FreeSchedule() {
  m_schedule.reset();
  m_table.Release();
}

void ScheduleObject::Rebuild(int logic, int32_t top_shift) {
  try {
    GetResouceData(logic);
    for (Layer& layer : m_schedule->layers) {
      // A negative start is left as it is. The shift comes before CreateSchedule, which counts
      // passes from the shifted starts.
      if (layer.start >= 0) layer.start += top_shift;
    }
    // Each build resets the end limit but not the top one, so a call of MLE_SetNotPrintRaster has
    // to follow the build for its end to hold.
    m_not_print_end = m_length;
    CreateSchedule(*m_schedule, m_length, m_colors, m_data, ScheduleDepth::kComplete);
    m_table.Allocate(m_schedule->nozzle_span, m_halftone->LHT_GetEnable());
    m_halftone->LHT_CreateLayerArrayOfVirtualNozzleArray(m_schedule->nozzle_span);
  } catch (...) {
    FreeSchedule();
    throw;
  }
}

// Overwrites the one head table, so tables handed out for another pass no longer hold; m_pass and
// m_raster stay as they are.
int64_t ScheduleObject::HeadTopOf(int64_t pass, int code) {
  if (!m_schedule) throw code;
  const PassSources sources{*m_schedule, m_data.passes_per_cycle, *m_halftone,
                            std::span(m_halftone_arrays).first(m_colors.ink_count)};
  if (!MakeHeadTable(m_table, sources, pass)) throw code;
  return m_table.head_top;
}

int64_t ScheduleObject::FeedAhead(int64_t pass, int code) {
  const int64_t head_top = HeadTopOf(pass, code);
  // The earlier pass is built last, so a question about the pass after the current one leaves the
  // current pass in the head table.
  return head_top - HeadTopOf(pass - 1, code);
}

int32_t ScheduleObject::EnterPass(int64_t pass, int code) {
  const int64_t head_top = HeadTopOf(pass, code);
  const int base_head = m_kinds->NLM_IsValid() ? m_kinds->NLM_GetBaseHeadVerticalShiftAmount() : 0;
  m_raster = Saturate<int32_t>(head_top + MLE_GetHeadOffsetSize(base_head));
  return m_raster;
}

int32_t ScheduleObject::MLE_CreateSchedulingTable(int logic) {
  Rebuild(logic);
  return EnterPass(m_pass, kErrCreatePass);
}

int32_t ScheduleObject::MLE_ReCreateSchedulingTable(int32_t length) {
  m_length = length;
  Rebuild(0);
  return EnterPass(m_pass, kErrRecreatePass);
}

int32_t ScheduleObject::MLE_ChangeWeaveLogic(int logic, int32_t value) {
  int32_t top_shift = 0;
  if (logic == kNewLengthLogic) {
    m_length = value;
  } else if (logic == kAutoBottomLogic) {
    // The auto-bottom logic takes over the pass number and the top offset of the logic before it
    // and ignores `value`; a negative offset counts as 0.
    top_shift = std::max(m_logic_offset, 0);
    m_length = m_auto_bottom_length;
  } else if (logic >= 0 && logic < kAutoBottomLogic) {
    top_shift = m_logic_offset = value;
    // These logics begin a new run of passes, while the other branches keep the pass number.
    m_pass = 0;
  }
  Rebuild(std::max(logic, 0), top_shift);
  return EnterPass(m_pass, kErrChangeLogicPass);
}

SpecificationChange ScheduleObject::MLE_ChangeSpecification(int32_t length, int32_t passes_back) {
  // Checked before anything changes, so a refusal here leaves the schedule and the pass as they
  // were.
  if (m_pass < passes_back) throw kErrTooManyPassesBack;
  m_length = length;
  Rebuild(0);
  m_pass -= passes_back;
  if (m_pass >= passes().total() || m_pass > passes().body_end()) throw kErrPassBeyondBody;
  // Comes ahead of EnterPass, so that the head table ends on the pass to be drawn again: from pass
  // 12 with 2 back, `before` is taken from pass 9 and the raster from pass 10.
  const int32_t before = passes_back > 0
                             ? Saturate<int32_t>(HeadTopOf(m_pass - 1, kErrRecreatePass))
                             : MLE_GetHeadTopPosition();
  return {before, EnterPass(m_pass, kErrRecreatePass)};
}

void ScheduleObject::MLE_SetNotPrintRaster(int32_t top, int32_t end) {
  if (top >= 0) m_not_print_top = top;
  if (end >= 0) m_not_print_end = end;
}

void ScheduleObject::MLE_SetValue(int id, const MaskSetSource* masks) {
  if (id != kMaskValueId) throw kErrValueId;
  // Without propagation in the first mode the masks are ignored, with no error.
  if (m_data.FirstMode().Has(ModeFlag::kPropagation)) m_halftone->LHT_SetValue(id, masks);
}

size_t ScheduleObject::MLE_SumAllocateMemorySize() {
  size_t largest = 0;
  for (const WeaveMode& mode : m_data.modes) {
    // The object holds one schedule at a time, so the largest mode counts and not the sum. A mode
    // that cannot be laid out on the current page throws from here.
    Schedule trial(m_heap, mode);
    CreateSchedule(trial, m_length, m_colors, m_data, ScheduleDepth::kCountsOnly);
    largest = std::max<size_t>(
        largest, trial.layers.size_bytes() + trial.passes.transfer * kTransferEntryBytes +
                     trial.passes.bottom * kFooterEntryBytes + trial.nozzle_span * kNozzleBytes);
  }
  return largest + EstimateHeadBytes(m_table.heads) + sizeof(*this);
}

std::optional<int32_t> ScheduleObject::MLE_Next() {
  const int64_t total = passes().total();
  // With 10 passes, the step from 9 to 10 returns nothing and leaves the head table alone, and
  // further calls stay at 10. Without a schedule the total is 0, so the walk ends at once.
  if (m_pass >= total || ++m_pass == total) return std::nullopt;
  return EnterPass(m_pass, kErrNextPass);
}

// Sets m_raster again too, which a look at a later pass may have moved.
void ScheduleObject::MLE_MakeHeadTable() { EnterPass(m_pass, kErrCurrentPass); }

}  // namespace kvcg::weave
