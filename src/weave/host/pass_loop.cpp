// The host-side driver's walk over the passes whose rasters have come.
#include "weave/host/host_driver.h"

namespace kvcg::weave {
namespace {

constexpr int kErrPassesMoved = 1078;

}  // namespace

void HostDriver::ICM_Draw_Rasterdata() {
  while (m_page.fed >= m_page.buffering_end && (!m_page.finished || m_page.extended)) {
    if (m_page.auto_bottom && m_page.fed >= m_page.length) m_page.auto_bottom.reset();
    if (m_page.extended) {
      FollowExtension();
    } else if (!m_takes_passes_back && m_schedule->MLE_IsInsertNullPass(m_page.passes)) {
      m_encoder.KVC_SendVPosZero();
      ++m_page.passes;
    } else {
      DrawPass();
      Advance();
    }
  }
}

// The next pass may have been one of the bottom's, and is now one of the body's, further down.
void HostDriver::FollowExtension() {
  m_page.extended = m_page.finished = false;
  const int32_t position = m_schedule->MLE_ChangeWeaveLogic(kNewLengthLogic, m_page.length);
  if (position < m_page.position) throw kErrPassesMoved;
  // Too shallow a ring has let passes of the old page end go out, which the new one does not have.
  if (m_page.last_drawn && m_schedule->MLE_GetHeadPosAfterPass(-1)->raster != *m_page.last_drawn) {
    throw kErrPassesMoved;
  }
  m_page.position = position;
  m_vertical.Lengthen(m_encoder, position);
  if (m_takes_passes_back) m_encoder.KVC_SendVPos(position);
  FitToSchedule();
}

void HostDriver::DrawPass() {
  // A damaged mode could spend hundreds of millions of passes away from the page.
  if (m_page.position < -kMaxHeadRasters ||
      m_page.position - int64_t{kMaxHeadRasters} > m_page.length) {
    throw kErrUnusableMode;
  }
  const PassWriter::Options options{.moves_paper = !m_takes_passes_back,
                                    .split = Has(Function::kSplit),
                                    .mono = m_switching.mode() == ColorMode::kMono,
                                    .fed = m_page.fed};
  if (m_data.compression && m_encoder.KVC_CheckCompress()) {
    m_writer.ICM_Draw_RLERastergraphics_multi_split(options);
  } else {
    m_writer.ICM_Draw_Rastergraphics_split(options);
  }
}

void HostDriver::Advance() {
  const std::optional<int32_t> next = m_schedule->MLE_Next();
  m_page.finished = !next;
  m_page.last_drawn = m_page.position;
  m_page.position = next.value_or(m_page.position);
  ++m_page.passes;
  if (Has(Function::kMonoColorSwitching) && !m_takes_passes_back && next) SwitchWhenDue();
  ICM_Updata_Bufferingarea();
  m_vertical.ICM_Calc_ARC_vpos(m_encoder, m_page.position);
  m_horizontal.CountPass();
  if (!m_takes_passes_back) return;
  if (m_page.finished || m_schedule->MLE_IsInsertNullPass(m_page.passes)) {
    m_encoder.KVC_SendVPosZero();
  } else {
    m_encoder.KVC_SendVPos(m_page.position);
  }
}

void HostDriver::SwitchWhenDue() {
  const std::optional<int32_t> position =
      m_switching.CountPass(m_page.position, *m_schedule, m_encoder);
  if (!position) return;
  m_page.position = *position;
  m_page.last_drawn.reset();
  if (m_switching.mode() == ColorMode::kColor) m_functions.Set(Function::kSplit, false);
  FitToSchedule();
}

}  // namespace kvcg::weave
