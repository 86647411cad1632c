// The direct driver's job, pages and bands.
#include "weave/direct/direct_driver.h"

#include "platform/arithmetic.h"

namespace kvcg::weave {
namespace {

constexpr int kErrNoShifts = 7202;
constexpr int kErrStartRecords = 7203;
constexpr int kErrPageArguments = 7209;
constexpr int kErrUnknownInk = 7211;
constexpr int kErrNoBlock = 7215;
constexpr int kErrBlockFields = 7216;
constexpr int kErrDrawState = 7218;
constexpr int kErrStartPageState = 7221;
constexpr int kErrEndPageState = 7223;

// The range of data.ink is tested before pixel_shift is read, as it says how many entries are
// read. Each of those shifts has to be 0.
bool IsSupported(const JobSetup& setup) {
  const IRACS_PRINTDATA_INFO& data = setup.print_data;
  const uint32_t last_source =
      setup.Instructs(IRACD_INSTRUCTION_SCHEDULE) ? IRACD_SOURCE_CARDBOARD : IRACD_SOURCE_NORMAL;
  return data.h_size >= 1 && data.length >= 1 && data.ink >= 1 && data.ink <= IRACD_MAX_INKS &&
         setup.paper_source <= last_source && setup.option.correction == 0 &&
         std::count(setup.option.pixel_shift, setup.option.pixel_shift + data.ink, 0) == data.ink;
}

}  // namespace

// The encoder and the band are built from values in m_resource, and the band's plane count comes
// from m_setup, so the members must stay declared in this order.
DirectDriver::DirectDriver(Platform& platform, const JobSetup& setup)
    : m_setup(setup),
      m_resource(DirectResource::STR_Constructor(platform)),
      m_encoder(RasterEncoder::KVC_Constructor_for_STM(platform, m_resource.STR_GetRle())),
      m_band(platform, planes(), lines_per_band(), setup.print_data.h_size) {
  if (!setup.Instructs(IRACD_INSTRUCTION_SCHEDULE)) return;
  m_loader = ResourceLoader::RSC_Constructor(platform, setup.unit, setup.paper_source);
  m_schedule = ScheduleObject::MLE_Constructor(platform, setup.option.correction, *m_loader);
}

Owned<Driver> DirectDriver::STM_Constructor(Platform& platform, const JobSetup& setup) {
  // IsSupported() reads through this pointer, so the null check goes first.
  if (setup.option.pixel_shift == nullptr) throw kErrNoShifts;
  if (!IsSupported(setup)) throw kErrStartRecords;
  return MakeModule<DirectDriver>(kErrInstanceMemory, platform, platform, setup);
}

// A failure here ends the job, whereas one in DrawData() spoils just the page. The page counts as
// open only once everything in STM_StartPage() has succeeded.
void DirectDriver::StartPage(int32_t left_offset, const int8_t* ink_codes) {
  FailingInto(DriverState::kFailed, [&] {
    RequireState(DriverState::kJobOpen, kErrStartPageState);
    STM_StartPage(left_offset, ink_codes);
  });
  m_state = DriverState::kPageOpen;
}

void DirectDriver::DrawData(const RasterBlock* block) {
  FailingInto(DriverState::kPageFailed, [&] {
    RequireState(DriverState::kPageOpen, kErrDrawState);
    if (block == nullptr) throw kErrNoBlock;
    STM_DrawRasterData(*block);
  });
}

void DirectDriver::EndPage() {
  // Whatever goes wrong from here on, the job takes no further page.
  const DriverState state = std::exchange(m_state, DriverState::kFailed);
  // The failure was reported when it happened, so this call is quiet, but the state stays kFailed
  // and the next StartPage() is refused.
  if (state == DriverState::kPageFailed) return;
  if (state != DriverState::kPageOpen) throw kErrEndPageState;
  STM_EndPage();
  m_state = DriverState::kJobOpen;
}

void DirectDriver::STM_StartPage(int32_t left_offset, const int8_t* ink_codes) {
  // m_bits_per_dot is 0 until STM_SetValue_BITLEN() has been called, and the remainder below would
  // then divide by zero.
  if (m_bits_per_dot == 0 || ink_codes == nullptr || left_offset < 0) throw kErrPageArguments;
  const int unit_dots = 8 * m_bits_per_dot;
  // The offset is split into a base that commands can address and a rest that the band adds as a
  // shift. With 2 bits per dot and an offset of 37, the base is 32 dots and the shift 5 * 2 = 10
  // bits.
  m_left_base = left_offset - left_offset % unit_dots;
  m_band.StartPage(rounding_unit(), left_offset % unit_dots * m_bits_per_dot);
  LookUpColors(ink_codes);
  m_band_start = m_lines_received = 0;
  if (m_schedule) {
    // Needs the colours that LookUpColors() has just filled in.
    m_schedule->MLE_StartPage(m_setup.print_data.length, std::span(m_colors).first(planes()));
    m_schedule->MLE_CreateSchedulingTable(0);
  }
  // The size of the band is known only after m_band.StartPage().
  m_encoder.KVC_StartPage_for_STM(m_band.band_bytes());
}

void DirectDriver::LookUpColors(const int8_t* ink_codes) {
  const InkTable table = m_resource.STR_GetDQMInkInfo();
  if (std::ssize(table.inks) < planes()) throw kErrUnknownInk;
  for (int plane = 0; plane < planes(); ++plane) {
    // The cast matters for codes with the top bit set: -127 is looked up as 0x81.
    const int entry = IndexOf(table.inks, static_cast<uint8_t>(ink_codes[plane]));
    if (entry < 0) throw kErrUnknownInk;
    m_colors[plane] = table.colors[entry];
  }
}

// Lines go out in page order, so a block that starts above the next raster, even inside the band
// being collected, is refused: its lines would be printed below the ones that are there.
void DirectDriver::STM_DrawRasterData(const RasterBlock& block) {
  if (block.lines == nullptr || block.plane_stride < 0 || block.line_count < 1 ||
      block.start_raster < m_lines_received) {
    throw kErrBlockFields;
  }
  // Rasters skipped between blocks still take up lines of the band, so they are entered as blank
  // ones first.
  TakeBlankRasters(block.start_raster);
  for (const uint8_t* line : std::span(block.lines, block.line_count)) {
    if (line == nullptr) throw kErrBlockFields;
    for (int plane = 0; plane < planes(); ++plane) {
      // The 64-bit product keeps a large stride from overflowing int at the later planes.
      m_band.Store(plane, band_line(), line + int64_t{plane} * block.plane_stride, sends_blanks());
    }
    ++m_lines_received;
    // Checked after each line, since the next one needs a free row in the band.
    STM_WrapDrawRastergraphics();
  }
}

void DirectDriver::TakeBlankRasters(int64_t until) {
  while (m_lines_received < until) {
    // Whole bands of nothing send nothing, however many there are.
    if (band_line() == 0 && !sends_blanks()) {
      // Bands start at multiples of their height, so this moves to the start of the band that
      // holds `until`. With 100 lines per band, going from 0 to 350 jumps to 300 and takes the
      // last 50 lines one by one.
      m_band_start = m_lines_received = until - until % lines_per_band();
      if (m_lines_received == until) return;
    }
    // The row may still hold dots from an earlier band.
    for (int plane = 0; plane < planes(); ++plane) m_band.Clear(plane, band_line());
    ++m_lines_received;
    STM_WrapDrawRastergraphics();
  }
}

void DirectDriver::STM_EndPage() {
  // The last band may be short. Only its first band_line() rows are looked at, so older rows below
  // them are not printed.
  if (band_line() > 0) STM_DrawRastergraphics();
  if (m_schedule) m_schedule->MLE_EndPage();
}

void DirectDriver::STM_WrapDrawRastergraphics() {
  if (band_line() == lines_per_band()) STM_DrawRastergraphics();
}

void DirectDriver::STM_DrawRastergraphics() {
  for (int plane = 0; plane < planes(); ++plane) {
    // One raster command covers the plane, so its width has to take in the extents of all its
    // lines.
    Extent extent = m_band.ExtentOfFirst(plane, band_line());
    if (extent.empty()) {
      if (!sends_blanks()) continue;
      // Reached when every line came from TakeBlankRasters(), which leaves no extent even if
      // blanks are sent. The full width is then used.
      extent = {0, static_cast<uint32_t>(m_setup.print_data.h_size)};
    }
    m_encoder.KVC_SendVPos(static_cast<int32_t>(m_band_start));
    SendPlane(plane, band_line(), extent);
  }
  // Moves on only after the last plane, because each of them needs the band's start and its line
  // count.
  m_band_start = m_lines_received;
}

// Coded lines have an even width; raw ones, which win a tie, need not.
void DirectDriver::SendPlane(int plane, int lines, Extent extent) {
  // With 2 bits per dot the unit is 4 bytes: an extent that starts at byte 10 is sent from byte 8,
  // which is 32 dots right of m_left_base.
  const size_t left = extent.first - extent.first % rounding_unit();
  m_encoder.KVC_SendHPos(m_left_base + static_cast<int64_t>(left) * 8 / m_bits_per_dot);

  const size_t raw_width = extent.end - left;
  // Rounding up takes in at most one byte past the extent, and the band keeps that byte zero.
  const size_t coded_width = RoundUp(raw_width, 2);
  size_t coded_size = 0;
  // All lines are coded before anything of the image is sent, because the header states the form
  // and size of the data.
  for (int line = 0; line < lines; ++line) {
    coded_size +=
        m_band.ExtentOf(plane, line).empty()
            ? m_encoder.KVC_EncodeNullRastergraphics(coded_width)
            : m_encoder.KVC_EncodeRastergraphics({m_band.Line(plane, line) + left, coded_width});
  }

  const bool coded = coded_size < lines * coded_width;
  const RasterImage image{.color = m_colors[plane],
                          .width = coded ? coded_width : raw_width,
                          .lines = static_cast<size_t>(lines),
                          .compress = coded,
                          .head = m_head,
                          .data_size = coded ? coded_size : lines * raw_width};
  m_encoder.KVC_SendRasterImage_head_stm(image, m_bits_per_dot, m_header_form);
  // Coded data goes out in one call for the whole image, raw data in one call per line.
  for (int line = 0; line < (coded ? 1 : lines); ++line) {
    m_encoder.KVC_SendRasterImage_data_multi(m_band.Line(plane, line) + left);
  }
  m_encoder.KVC_SendCR();
}

}  // namespace kvcg::weave
