// Runs a band's groups of rows through three stages: colour conversion and output on the calling
// thread, and between them halftoning on one thread per ink channel.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

#include "band/halftone_setup.h"
#include "platform/threads.h"

namespace kvcg {

// Each stage sees the groups in order. Group n may use slot n % slots of the caller's rings from
// its conversion until its output has returned.
class HybridPipeline {
 public:
  struct Stages {
    std::function<ERR_CODE(int64_t group)> convert;
    std::function<ERR_CODE(int64_t group, int channel)> halftone;
    std::function<ERR_CODE(int64_t group)> output;
  };

  HybridPipeline(Stages stages, int64_t groups, int channels, int slots);
  // Stops and joins the workers, also when a stage has thrown.
  ~HybridPipeline();

  // Both stop at the first failure and return it.
  ERR_CODE Run();
  ERR_CODE RunOnCallingThread();

 private:
  struct Worker {
    HybridPipeline* pipeline;
    int channel;
  };
  using Lock = std::unique_lock<std::mutex>;

  static void ThreadFuncDoDQMHTbyEachColorChannel(void* worker);
  void HalftoneChannel(int channel);
  ERR_CODE StartWorker(Lock& lock);
  bool CanConvert() const;
  ERR_CODE ConvertNext(Lock& lock);
  ERR_CODE OutputToIRAC(Lock& lock);
  void AwaitWorkers(Lock& lock);
  int64_t Halftoned() const;
  void Abort(ERR_CODE failure);

  const Stages m_stages;
  const int64_t m_groups;
  const int m_nChannels;
  const int m_slots;
  std::array<Worker, kMaxOutputInks> m_workers{};
  std::array<CTHREAD_STRUCT_tag, kMaxOutputInks> m_threads{};
  int m_started = 0;
  bool m_was_full = false;

  // Guards what follows, which counts groups. It is never held across a stage.
  std::mutex m_mutex;
  std::condition_variable m_converted;
  std::condition_variable m_halftoned;
  int64_t m_nConverted = 0;
  std::array<int64_t, kMaxOutputInks> m_nWorkerPos{};
  int64_t m_nOutputPos = 0;
  int64_t m_awaited = 0;  // by the calling thread, from every worker
  bool m_bAbort = false;
  ERR_CODE m_failure = 0;
};

}  // namespace kvcg
