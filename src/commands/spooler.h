// Gathers every byte for the printer into blocks for the job's spool function.
#pragma once

#include <cstdint>

#include "kvcg/core.h"
#include "platform/job_log.h"
#include "platform/memory.h"

namespace kvcg {

// Marks that framed output carries between its blocks.
enum class Escape : uint16_t {
  kEndDocBegin = 1,
  kEndDocEnd = 2,
  kEndPageBegin = 3,
  kEndPageEnd = 4,
  kStartDocBegin = 9,
  kStartDocEnd = 10,
  kStartPageBegin = 11,
  kStartPageEnd = 12,
  kNextPageBegin = 13,
  kNextPageEnd = 14,
};

// In framed output each block follows its 16-bit length, whose top bit says that it ends a flush.
// A block that the spool function refuses throws kErrSpool, and so does every send after it, which
// reaches the spool function no more: the printer would read whatever followed the hole as
// something else. Destruction sends nothing.
class COndelSpooler {
 public:
  // Throws kErrOutOfMemory. The refusal is logged once, to the debug log and to `job_log`.
  COndelSpooler(bool framed, SPOOL_FUNC spool, void* parameter, CISVLog* job_log = nullptr);
  virtual ~COndelSpooler() = default;

  // Once a block has been refused, or the stream has been abandoned.
  bool failed() const { return m_failed; }
  // How many bytes the stream has been given so far, sent or still waiting in the buffer.
  uint64_t given() const { return m_given; }
  // Cuts the stream where it is, as a refused block does: what waits is dropped and nothing more
  // reaches the spool function. For output that stops in the middle of a command.
  void Abandon() { m_failed = true; }

  void SendData(Bytes bytes);
  void Flush();
  // Flushes; the mark itself appears only in framed output.
  void SendEscape(Escape code);
  // Sends the word offset + length by itself, unless the length is 0.
  void SendHeader(uint16_t offset, uint16_t length);
  // The longest "ESC ( d" there is, all zeros.
  void SendDummyBlock();
  // The first time that `command` is the short dummy-data command, sends two full dummy blocks.
  void SendDummyData(Bytes command);

 private:
  size_t HeaderSize() const { return m_framed ? sizeof(uint16_t) : 0; }
  size_t Capacity() const { return m_buffer.size() - HeaderSize(); }
  void Store(Bytes bytes, size_t offset);
  void SendBuffer(size_t length, uint16_t flags);
  void SendToSpoolFnc(Bytes block);

  SPOOL_FUNC m_lpSpoolFnc;
  void* m_spool_parameter;
  CISVLog* m_job_log;
  bool m_framed;
  bool m_failed = false;
  uint64_t m_given = 0;
  MemBlock m_buffer;
  size_t m_pending = 0;
  bool m_dummy_data_sent = false;
};

// Send callbacks for an engine, in two argument orders. A flag of 1 also flushes. They return 1, or
// 0 when the bytes could not be delivered.
int ODSpoolerSendData(const uint8_t* bytes, uint32_t length, int flag, void* spooler);
int ODSpoolerSendDataIRAC(void* spooler, const uint8_t* bytes, uint32_t length, int flag);

}  // namespace kvcg
