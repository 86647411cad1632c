// The filter's print stream, and the header and trailer that the front end puts around each job.
#pragma once

#include <string_view>

#include "kvcg/frontend.h"
#include "platform/heap.h"

namespace kvcg::frontend {

// Without a callback every write is refused.
void SetPrintStream(KVCG_PRINT_STREAM callback);

// Write the header and the trailer. Both return KVCG_OK or KVCG_ERR_FAILED.
int StartJob(std::string_view job_id);
int EndJob();

// The core's spool function: non-zero when the stream took the whole block at once.
int print_spool(void* unused, const unsigned char* block, uint32_t length);

// For as long as it lives, what the job writes waits here, and is dropped unless sent: a job that
// is refused as it starts leaves nothing of itself on the stream.
class HeldOutput {
 public:
  HeldOutput();
  ~HeldOutput();
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;

  // Writes what waits, and from then on writes straight away. KVCG_OK or KVCG_ERR_FAILED.
  int Send();

 private:
  Vector<uint8_t> m_bytes;
};

}  // namespace kvcg::frontend
