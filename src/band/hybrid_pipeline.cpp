// The hand-over of groups between the calling thread and the channel workers.
#include "band/hybrid_pipeline.h"

#include <algorithm>

#include "band/band_errors.h"
#include "platform/arithmetic.h"
#include "platform/guard.h"

namespace kvcg {

HybridPipeline::HybridPipeline(Stages stages, int64_t groups, int channels, int slots)
    : m_stages(std::move(stages)), m_groups(groups), m_nChannels(channels), m_slots(slots) {}

HybridPipeline::~HybridPipeline() {
  if (m_started == 0) return;
  {
    const Lock lock(m_mutex);
    Abort(kErrEngine);
  }
  ht_wait_multi_thread(m_threads.data(), m_started);
  ht_close_handle(m_threads.data(), m_started);
}

ERR_CODE HybridPipeline::Run() {
  Lock lock(m_mutex);
  while (m_nOutputPos < m_groups && !m_bAbort) {
    ERR_CODE result = kOk;
    // A worker starts when there is work for it, and conversion goes before output, so that none
    // runs dry.
    if (m_started < m_nChannels && (m_started < m_nConverted || !CanConvert())) {
      result = StartWorker(lock);
    } else if (CanConvert()) {
      result = ConvertNext(lock);
    } else if (m_nOutputPos < Halftoned()) {
      result = OutputToIRAC(lock);
    } else {
      AwaitWorkers(lock);
    }
    if (result != kOk) Abort(result);
  }
  return m_failure;
}

ERR_CODE HybridPipeline::RunOnCallingThread() {
  for (int64_t group = 0; group < m_groups; ++group) {
    if (ERR_CODE error = m_stages.convert(group)) return error;
    for (int channel = 0; channel < m_nChannels; ++channel) {
      if (ERR_CODE error = m_stages.halftone(group, channel)) return error;
    }
    if (ERR_CODE error = m_stages.output(group)) return error;
  }
  return kOk;
}

ERR_CODE HybridPipeline::StartWorker(Lock& lock) {
  m_workers[m_started] = {this, m_started};
  m_threads[m_started].function = ThreadFuncDoDQMHTbyEachColorChannel;
  m_threads[m_started].argument = &m_workers[m_started];
  lock.unlock();
  const ERR_CODE result = ht_begin_thread(&m_threads[m_started]);
  lock.lock();
  if (result == kOk) ++m_started;
  return result;
}

bool HybridPipeline::CanConvert() const {
  return m_nConverted < std::min(m_groups, m_nOutputPos + m_slots);
}

ERR_CODE HybridPipeline::ConvertNext(Lock& lock) {
  const int64_t group = m_nConverted;
  lock.unlock();
  const ERR_CODE result = m_stages.convert(group);
  lock.lock();
  if (result == kOk) ++m_nConverted;
  m_converted.notify_all();
  return result;
}

ERR_CODE HybridPipeline::OutputToIRAC(Lock& lock) {
  const int64_t group = m_nOutputPos;
  lock.unlock();
  const ERR_CODE result = m_stages.output(group);
  lock.lock();
  ++m_nOutputPos;
  return result;
}

// Waking this thread falls to the slowest worker, which can least afford it. So it sleeps through
// a good part of the ring at a time.
void HybridPipeline::AwaitWorkers(Lock& lock) {
  if (m_nConverted < m_groups && !std::exchange(m_was_full, true)) {
    _DEBUG_MESSAGE_X("CIntentX_QRSL2::ExecBandOutHybridParallel()", "Buffer Full : Ink");
  }
  m_awaited = std::min(m_nOutputPos + CeilDiv(m_slots, 2), m_nConverted);
  m_halftoned.wait(lock, [&] { return m_bAbort || Halftoned() >= m_awaited; });
}

void HybridPipeline::ThreadFuncDoDQMHTbyEachColorChannel(void* worker) {
  const auto [pipeline, channel] = *static_cast<Worker*>(worker);
  pipeline->HalftoneChannel(channel);
}

void HybridPipeline::HalftoneChannel(int channel) {
  Lock lock(m_mutex);
  for (int64_t group = 0; group < m_groups; ++group) {
    m_converted.wait(lock, [&] { return m_bAbort || group < m_nConverted; });
    if (m_bAbort) return;
    lock.unlock();
    const ERR_CODE result =
        Guard({kErrOutOfMemory, kErrEngine}, [&] { return m_stages.halftone(group, channel); });
    lock.lock();
    if (result != kOk) return Abort(result);
    m_nWorkerPos[channel] = group + 1;
    if (group + 1 == m_awaited && Halftoned() == m_awaited) m_halftoned.notify_one();
  }
}

// The groups that every channel has finished.
int64_t HybridPipeline::Halftoned() const {
  return *std::min_element(m_nWorkerPos.begin(), m_nWorkerPos.begin() + m_nChannels);
}

void HybridPipeline::Abort(ERR_CODE failure) {
  if (!std::exchange(m_bAbort, true)) m_failure = failure;
  m_converted.notify_all();
  m_halftoned.notify_one();
}

}  // namespace kvcg
