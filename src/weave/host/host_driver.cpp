// The host-side driver's job, pages and intake of rasters.
#include "weave/host/host_driver.h"

#include "platform/arithmetic.h"

namespace kvcg::weave {
namespace {

constexpr int kErrNoShifts = 1010;
constexpr int kErrJobValue = 1011;
constexpr int kErrPixelShift = 1012;
constexpr int kErrPageArguments = 1013;
constexpr int kErrBlock = 1016;
constexpr int kErrChangeValue = 1024;
constexpr int kErrStartPageState = 1060;
constexpr int kErrEndPageState = 1061;
constexpr int kErrDrawState = 1062;
constexpr int kErrChangeState = 1067;
constexpr int kErrChangedAlready = 1069;
constexpr int kErrChangeNotAllowed = 1070;
// A pass that prints would take its rasters from a phase or a halftone layer that they lack.
constexpr int kErrPassWithoutRasters = 2040;

// Pixel shifts may run from -16 to 16, both included.
constexpr int kMaxPixelShift = 16;

void CheckSetup(const JobSetup& setup) {
  const IRACS_PRINTDATA_INFO& page = setup.print_data;
  // Tested first, because the loop below reads through this pointer. The ink count is checked
  // before that loop as well, since it gives the number of shifts read.
  if (setup.option.pixel_shift == nullptr) throw kErrNoShifts;
  if (setup.paper_source > IRACD_SOURCE_CARDBOARD || page.length < 1 || page.h_size < 1 ||
      page.ink < 1 || page.ink > IRACD_MAX_INKS ||
      !std::in_range<int8_t>(setup.option.correction)) {
    throw kErrJobValue;
  }
  for (const int shift : std::span(setup.option.pixel_shift, page.ink)) {
    if (shift < -kMaxPixelShift || shift > kMaxPixelShift) throw kErrPixelShift;
  }
}

// Layered halftone stores rasters by the unit's colours and layers; otherwise each ink of the page
// is one plane with a single layer.
RingShape ShapeOfRing(const NormalModeData& data, const IRACS_PRINTDATA_INFO& page) {
  if (!data.layered_halftone) return {page.h_size, page.ink, 1, data.buffer_depth};
  return {page.h_size, data.color_count, data.layer_count, data.buffer_depth};
}

// The roles whose identifiers the passes that print take on: their own, or those that they hand
// over to the end of the page. Head overlaps lend theirs to the joints of the heads below. With
// propagation every pass takes the body's.
constexpr std::array kPhaseGivingRoles{kTop, kBody, kSwitching, kBodySwitching, kTopTransition};
constexpr std::array kJointRoles{kTopHeadOverlap, kBodyHeadOverlap, kTransitionHeadOverlap};
// The passes after the body may be given the identifiers of head 1's body, also where the unit has
// one head only.
constexpr int kSecondHeadBody = kKindsPerHead + kBody;

bool LendsToTheEnd(const WeaveMode& mode, const LayerRecord& layer) {
  // With propagation or a cyclic body the end of the page takes no identifiers from this layer.
  const bool ends_apart = !mode.Has(ModeFlag::kPropagation) && !mode.Has(ModeFlag::kCyclicBody);
  return ends_apart && layer.kind == kSecondHeadBody &&
         (mode.Has(ModeFlag::kIdentifiersByHead) || mode.Has(ModeFlag::kIdentifiersInterleaved));
}

// A layer of a head that the unit lacks prints nothing itself: its identifiers only tell the passes
// after the body which nozzles to take over, where 0 takes any.
bool OnlyLends(const WeaveMode& mode, const LayerRecord& layer, int heads) {
  return LendsToTheEnd(mode, layer) && layer.head() >= heads;
}

bool GivesPhases(const WeaveMode& mode, const LayerRecord& layer, int heads) {
  const auto among = [&](const auto& roles) { return std::ranges::count(roles, layer.subkind()); };
  // Asked before the head test, which would drop a second head's body on a unit with one head
  // although its identifiers are still used.
  if (LendsToTheEnd(mode, layer)) return true;
  if (layer.head() >= heads) return false;
  if (mode.Has(ModeFlag::kPropagation)) return layer.subkind() == kBody;
  // Joint roles count only with more than one head, as a single head has no joints.
  return among(kPhaseGivingRoles) > 0 || (heads > 1 && among(kJointRoles) > 0);
}

// A pass prints the horizontal phase `identifier - 1` of its rasters, and a nozzle their halftone
// layer `halftone index` (a negative one nothing). A unit whose passes name a phase or a layer that
// its rasters lack would leave those passes blank.
const NormalModeData& PrintableData(const ResourceLoader& loader,
                                    const IRACS_PRINTDATA_INFO& page) {
  // Runs among the constructor's initialisers, so a unit that fails here stops the job before the
  // schedule, the buffer and the encoder are made.
  const NormalModeData& data = loader.RSC_GetICMResourceData();
  const ScheduleData& schedule = loader.RSC_GetMLEResourceData();
  const int heads = schedule.heads.count();
  for (const WeaveMode& mode : schedule.modes) {
    for (const LayerRecord& layer : mode.layers) {
      if (!GivesPhases(mode, layer, heads)) continue;
      // With 2 phases a printing layer may name 1 or 2, and 0 or 3 throws. A layer that only lends
      // may name 0 as well.
      const int lowest = OnlyLends(mode, layer, heads) ? 0 : 1;
      const auto names_no_phase = [&](int identifier) {
        return identifier < lowest || identifier > data.phase_count;
      };
      // An empty table gives identifier 0.
      if ((layer.identifiers.empty() && lowest > 0) ||
          std::ranges::any_of(layer.identifiers, names_no_phase)) {
        throw kErrPassWithoutRasters;
      }
    }
  }
  const int layers = ShapeOfRing(data, page).layers;
  // Compares against the layers that the ring will really have, which is 1 without layered
  // halftone. Negative indexes pass, as they print nothing.
  const auto names_no_layer = [&](int halftone) { return halftone >= layers; };
  if (std::ranges::any_of(loader.layered_halftone().stack_halftones(), names_no_layer)) {
    throw kErrPassWithoutRasters;
  }
  return data;
}

// The most lines that are coded before any of them is sent.
int LinesCodedTogether(const NormalModeData& data) {
  // The test for an empty table also protects the maximum below, which needs at least one element.
  if (!data.compression || data.heads.nozzles.empty()) return 1;
  // The split cannot be counted on where a switch to colour drops it.
  const bool may_switch = data.functions.Has(Function::kMonoColorSwitching);
  const int sub_columns = may_switch ? 1 : std::max(data.split.count, 1);
  // With at most 400 nozzles and a split of 4 this gives 100 lines, or 400 where a switch to
  // colour is possible. It is never below 1.
  return std::max(std::ranges::max(data.heads.nozzles) / sub_columns, 1);
}

}  // namespace

// The initialisers build on each other: the data comes from the loader, the encoder takes its line
// size from the buffer, and the writer gets references to most of the rest. Members are
// initialised in the order of their declaration, so that order in the class has to respect these
// dependencies.
HostDriver::HostDriver(Platform& platform, const JobSetup& setup, bool takes_passes_back)
    : m_setup(setup),
      m_takes_passes_back(takes_passes_back),
      m_complement(LossComplement::LNC_Allocate(platform)),
      m_loader(ResourceLoader::RSC_Constructor(platform, setup.unit, setup.paper_source)),
      m_data(PrintableData(*m_loader, setup.print_data)),
      m_shifts(m_loader->RSC_TransferSss()),
      m_schedule(ScheduleObject::MLE_Constructor(platform, setup.option.correction, *m_loader)),
      m_masks(platform, m_data),
      m_buffer(RasterBuffer::RBM_Constructor(platform, ShapeOfRing(m_data, setup.print_data),
                                             m_loader->RSC_GetRBMResourceData())),
      m_encoder(RasterEncoder::KVC_Constructor(platform, m_loader->RSC_GetESCResourceData(),
                                               setup.version, m_buffer->line_size(),
                                               LinesCodedTogether(m_data))),
      m_planes(m_data),
      m_horizontal(m_data),
      m_vertical(m_data),
      m_switching(m_data),
      m_writer(platform,
               {m_data, m_planes, *m_buffer, m_masks, m_horizontal, *m_schedule, m_encoder}) {
  // Has to precede the margins, because VerticalDenominator asks whether vertical correction is
  // on.
  ICM_SetFunctionFlag();
  m_masks.PMM_Alloc_POLMaskWork();
  m_masks.PMM_Alloc_POLMaskPattern(*m_schedule);
  m_schedule->MLE_SetValue(kMaskValueId, &m_masks);
  // Converts a margin from the unit's own denominator to that of the vertical steps: 300 at 600
  // becomes 600 at 1200.
  const auto in_steps = [&](uint16_t margin) {
    return static_cast<uint16_t>(Rescale(margin, VerticalDenominator(), m_data.margin_denominator));
  };
  m_margins = {in_steps(m_data.heads.margins[0]), in_steps(m_data.heads.margins[1])};
}

Owned<HostDriver> HostDriver::ICM_StartJob(Platform& platform, const JobSetup& setup,
                                           bool takes_passes_back) {
  // Checked before anything is built, since the constructor uses the page size, the ink count and
  // the correction unchecked.
  CheckSetup(setup);
  return MakeModule<HostDriver>(kErrInstanceMemory, platform, platform, setup, takes_passes_back);
}

uint16_t HostDriver::VerticalDenominator() const {
  return static_cast<uint16_t>(Has(Function::kVerticalCorrection)
                                   ? m_data.vertical_correction.numerator
                                   : m_data.vertical_resolution);
}

bool HostDriver::UnitLeavesRastersOut() const {
  return m_data.top_not_printed > 0 || m_data.bottom_not_printed > 0;
}

IRACS_IGNORE_RASTER HostDriver::Unprinted() const {
  // The unit's own values, if it has any, replace those set for the page; the two are not added.
  if (!UnitLeavesRastersOut()) return m_ignored;
  // A unit that leaves out fewer than no rasters would stretch the page past its paper.
  return {std::max(m_data.top_not_printed, 0), std::max(m_data.bottom_not_printed, 0)};
}

int64_t HostDriver::PrintLength(int64_t page_length) const {
  // A page of 7000 with 100 left out above and 50 below prints 6850 rasters. The result can be 0
  // or less, which callers have to refuse.
  return page_length - Unprinted().top - Unprinted().bottom;
}

bool HostDriver::SendsTopWithSettings() const {
  return Has(Function::kTopOfPageCommand) && m_setup.paper_source == IRACD_SOURCE_NODEPTHS &&
         m_setup.Instructs(IRACD_INSTRUCTION_T0);
}

int64_t HostDriver::FirstRasterInReach() const {
  // Widened before the sum, so that a position near the 32-bit limit cannot overflow.
  return int64_t{m_page.position} + m_schedule->MLE_GetOffsetNozzleMax();
}

void HostDriver::ICM_StartPage(int32_t left_offset, const int8_t* ink_codes) {
  RequireState(DriverState::kJobOpen, kErrStartPageState);
  m_state = DriverState::kPageOpen;
  FailingInto(DriverState::kFailed, [&] {
    if (ink_codes == nullptr || left_offset < 0) throw kErrPageArguments;
    // Set again for each page, because sending the top of the page clears kTopOfPageCommand for
    // the rest of it.
    ICM_SetFunctionFlag();
    // The planes must be assigned before the schedule opens, as MLE_StartPage takes their colours.
    m_planes.Assign({reinterpret_cast<const uint8_t*>(ink_codes), m_setup.print_data.ink},
                    *m_schedule);
    OpenOutput(left_offset, OpenSchedule());
  });
}

// Returns where the head stands before the first feed.
int32_t HostDriver::OpenSchedule() {
  m_page = {};
  m_page.length = Saturate<int32_t>(PrintLength(m_setup.print_data.length));
  if (m_page.length < 1) throw kErrPageTooShort;
  // The unit's modes print every raster once from its shortest page on.
  if (m_page.length < m_loader->RSC_GetMLEResourceData().minimum_length) {
    throw kErrBelowMinimumLength;
  }
  // The colour mode has to be reset before FitToSchedule, which works out the end of buffering
  // from it.
  m_switching.StartPage();
  const int32_t head_top = m_schedule->MLE_StartPage(m_page.length, m_planes.plane_colors());
  // The first pass's position is needed by FitToSchedule and by all of OpenOutput.
  m_page.position = m_schedule->MLE_CreateSchedulingTable(0);
  FitToSchedule();
  if (Has(Function::kAutoBottom)) m_page.auto_bottom = m_schedule->MLE_GetAutoBottomRange();
  return head_top;
}

void HostDriver::OpenOutput(int32_t left_offset, int32_t head_top) {
  m_horizontal.StartPage();
  const int odd_dots = m_buffer->RBM_StartPage(left_offset);
  // The masks follow the shift that the buffer has just worked out for this left offset, so the
  // buffer has to start its page first.
  m_masks.PMM_ShiftPOLMaskPattern(m_buffer->RBM_GetRepeatNum(), odd_dots);
  if (m_data.layered_halftone) ICM_SetOn_Rasterdata_forLayeredHT();
  m_encoder.KVC_StartPage(head_top);
  m_vertical.StartPage(head_top);
  m_vertical.ICM_Calc_ARC_vpos(m_encoder, m_page.position);
  // Kept in a variable because the answer depends on the flag that is cleared below.
  const bool sends_top = SendsTopWithSettings();
  m_encoder.KVC_SendInitializeCommand(m_page.position, sends_top);
  // Cleared so that FeedLine does not send the top again at the first raster with dots.
  if (sends_top) m_functions.Set(Function::kTopOfPageCommand, false);
  if (m_takes_passes_back) m_encoder.KVC_SetVPos(m_page.position);
}

void HostDriver::FitToSchedule() {
  // The masks are fitted to the planes and the schedule of this page, also after a change of its
  // length.
  m_masks.PMM_ReAlloc_POLMaskPattern(m_planes, *m_schedule);
  ICM_Updata_Bufferingarea();
}

void HostDriver::ICM_Updata_Bufferingarea() {
  int64_t& end = m_page.buffering_end;
  if (m_switching.mode() == ColorMode::kUnswitched) {
    // With the first pass at 1000, a largest nozzle offset of 20 and a depth of 512, rasters are
    // buffered up to 1532.
    end = FirstRasterInReach() + m_data.buffer_depth;
  } else if (m_switching.StartsCycle()) {
    end = m_page.position + m_switching.BufferOffset() + m_data.buffer_depth;
  }
  // A roll may yet turn out to be longer.
  if (!IsRoll() || ICM_IsStatusBeforeStartPage()) end = std::min<int64_t>(end, m_page.length);
}

void HostDriver::ICM_DrawData(const RasterBlock* block) {
  RequireState(DriverState::kPageOpen, kErrDrawState);
  FailingInto(DriverState::kPageFailed, [&] {
    // The pointer tests come first, since the later conditions read the block. Blocks must not go
    // back behind rasters already taken; a gap between blocks is allowed.
    if (block == nullptr || block->lines == nullptr || block->line_count < 1 ||
        block->plane_stride < 0 || block->start_raster < m_page.next_raster) {
      throw kErrBlock;
    }
    const int64_t start = block->start_raster;
    // Computed in 64 bits, as the start and the count together can exceed 32.
    const int64_t end = start + block->line_count;
    if (IsRoll()) {
      ExtendRoll(end);
    } else if (m_page.next_raster >= m_setup.print_data.length) {
      throw kErrBlock;
    }
    const int64_t top = Unprinted().top;
    // Limits a raster to the printed part. With 100 left out above and 6850 printed, raster 50
    // becomes 100 and 7000 becomes 6950, so unprinted rasters shrink to empty ranges.
    const auto printed = [&](int64_t raster) {
      return std::clamp(raster, top, top + m_page.length);
    };
    // Fills the gap since the last block: from 200 to 260 that is 60 blanks, while a gap wholly
    // inside the unprinted top gives none.
    FeedBlanks(printed(start) - printed(m_page.next_raster));
    for (int64_t raster = printed(start); raster < printed(end); ++raster) {
      FeedLine(block->lines[raster - start], block->plane_stride);
    }
    // Counts rasters of the whole page, unlike fed, which counts only those that are printed.
    m_page.next_raster = end;
  });
}

// A roll grows by whole pages.
void HostDriver::ExtendRoll(int64_t end) {
  if (end <= m_page.length) return;
  const int64_t page = PrintLength(m_setup.print_data.length);
  // Leaves room for the top, so that the printed length plus the top still fits in 32 bits.
  const int64_t longest = INT32_MAX - std::max(Unprinted().top, 0);
  if (end > longest) throw kErrBlock;
  // With pages of 1000 an end of 2300 gives a length of 3000. Within one page of the limit the
  // limit itself is taken, because rounding up could pass it.
  m_page.length = static_cast<int32_t>(longest - end <= page ? longest : RoundUp(end, page));
  m_page.extended = true;
}

// A count of 0 or less does nothing. Drawing follows every raster, so passes can go out as soon as
// their rasters are in.
void HostDriver::FeedBlanks(int64_t count) {
  for (; count > 0; --count) {
    m_buffer->RBM_SetBlankRasterdata(m_page.fed++);
    ICM_Draw_Rasterdata();
  }
}

void HostDriver::FeedLine(const uint8_t* line, size_t plane_stride) {
  // A null line stands for a blank raster and does not trigger the command for the top of the
  // page.
  if (line == nullptr) return FeedBlanks(1);
  const Table<const uint8_t*> input =
      m_data.layered_halftone ? m_schedule->MLE_StackedHTConvertRasterData(plane_stride, line)
                              : Table<const uint8_t*>(&line, 1);
  const bool has_dots = m_buffer->RBM_SetRasterdata(m_page.fed++, plane_stride, input, 0);
  // The first raster with dots sends the command, once, and before drawing can send a pass.
  if (has_dots && Has(Function::kTopOfPageCommand)) {
    m_encoder.KVC_SendTCCommand(m_page.position);
    m_functions.Set(Function::kTopOfPageCommand, false);
  }
  ICM_Draw_Rasterdata();
}

void HostDriver::ICM_EndPage() {
  // A failed page can still be ended, but then the whole job counts as failed and nothing more is
  // fed.
  if (m_state == DriverState::kPageFailed) {
    m_state = DriverState::kFailed;
  } else {
    RequireState(DriverState::kPageOpen, kErrEndPageState);
    // The state goes back before the remaining work, as ICM_Updata_Bufferingarea asks for the
    // status when it decides whether to cap a roll at its length.
    m_state = DriverState::kJobOpen;
    FailingInto(DriverState::kFailed, [&] {
      // The rasters that never arrived are fed as blanks, so that the page reaches its full
      // length.
      FeedBlanks(m_page.length - m_page.fed);
      ICM_Updata_Bufferingarea();
      ICM_Draw_Rasterdata();
    });
    // The rasters to leave out hold for one page only.
    m_ignored = {};
  }
  m_schedule->MLE_EndPage();
}

void HostDriver::ICM_ChangeSpecification(int32_t passes_back, int32_t length) {
  RequireState(DriverState::kPageOpen, kErrChangeState);
  if (!m_takes_passes_back) throw kErrChangeNotAllowed;
  if (m_page.changed) {
    // A second change in the same page fails the page, while the refusals around it throw and
    // leave the page open.
    m_state = DriverState::kPageFailed;
    throw kErrChangedAlready;
  }
  const int32_t minimum = m_loader->RSC_GetMLEResourceData().minimum_length;
  // A unit that states no minimum length accepts no change at all.
  if (minimum == 0 || length < minimum) throw kErrChangeValue;
  FailingInto(DriverState::kPageFailed, [&] {
    const int32_t print_length = Saturate<int32_t>(PrintLength(length));
    // No more passes can be taken back than the page has made.
    if (passes_back < 0 || passes_back > m_page.passes || print_length < 1) throw kErrChangeValue;
    TakePassesBack(passes_back, print_length);
  });
}

// The schedule goes back first, because the encoder, the feeds and the buffer all restart from the
// position that it returns.
void HostDriver::TakePassesBack(int32_t passes, int32_t length) {
  m_page.passes -= passes;
  const int32_t null_passes =
      m_schedule->MLE_GetInsertNullPassNum(Saturate<int32_t>(m_page.passes + 1), passes);
  // Null passes are made up in the schedule: taking back 5 with 1 null pass moves it back by 4.
  m_page.position = m_schedule->MLE_ChangeSpecification(length, passes - null_passes).raster;
  m_page.length = length;
  m_page.finished = false;
  m_page.changed = true;
  m_page.last_drawn.reset();
  m_encoder.KVC_StartPage(m_page.position);
  m_vertical.TakeBack(passes, m_page.position);
  // The horizontal side goes back one pass at a time, the vertical side in one call.
  for (int32_t i = 0; i < passes; ++i) m_horizontal.TakeBackPass();
  // Needs the new length and position, and gives the end of buffering used by the last loop.
  FitToSchedule();
  // Feeding restarts at the first raster that the nozzles can still reach, kept within the page.
  m_page.fed = std::clamp<int64_t>(FirstRasterInReach(), 0, length);
  // Back to rasters of the whole page: 500 fed with 100 left out above gives 600. With nothing
  // fed, blocks may start at 0 again.
  m_page.next_raster = m_page.fed > 0 ? m_page.fed + Unprinted().top : 0;
  // Overwrites what the buffer may still hold there from before the change, so that it cannot be
  // printed before new rasters arrive.
  for (int64_t raster = m_page.fed; raster <= m_page.buffering_end; ++raster) {
    m_buffer->RBM_SetBlankRasterdata(raster);
  }
}

}  // namespace kvcg::weave
