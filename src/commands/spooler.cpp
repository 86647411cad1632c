#include "commands/spooler.h"

#include <algorithm>
#include <array>

#include "platform/debug_log.h"
#include "platform/error_codes.h"

namespace kvcg {
namespace {

constexpr size_t kBufferSize = 32767;
constexpr uint16_t kEndsFlush = 0x8000;
constexpr int kFlushAfterData = 1;

constexpr std::array<uint8_t, 6> kShortDummyCommand = {0x1B, '(', 'd', 0x01, 0x00, 0x00};
constexpr std::array<uint8_t, 5 + 0x7FFF> kDummyBlock = {0x1B, '(', 'd', 0xFF, 0x7F};

}  // namespace

COndelSpooler::COndelSpooler(bool framed, SPOOL_FUNC spool, void* parameter, CISVLog* job_log)
    : m_lpSpoolFnc(spool),
      m_spool_parameter(parameter),
      m_job_log(job_log),
      m_framed(framed),
      m_buffer(kBufferSize) {
  if (!m_buffer) {
    _DEBUG_MESSAGE_X("COndelSpooler::COndelSpooler()", "failed to allocate memory");
    throw kErrOutOfMemory;
  }
}

void COndelSpooler::SendData(Bytes bytes) {
  m_given += bytes.size();
  const size_t room = Capacity() - m_pending;
  if (bytes.size() <= room) {
    Store(bytes, m_pending);
    m_pending += bytes.size();
    return;
  }
  Store(bytes.first(room), m_pending);
  SendBuffer(Capacity(), 0);
  // Those bytes are out: should a later block be refused, they must not go out again.
  m_pending = 0;
  bytes = bytes.subspan(room);
  // Whole blocks go out without a copy. The last one waits, since it may have to end a flush.
  for (; bytes.size() > Capacity(); bytes = bytes.subspan(Capacity())) {
    if (m_framed) SendHeader(0, static_cast<uint16_t>(Capacity()));
    SendToSpoolFnc(bytes.first(Capacity()));
  }
  Store(bytes, 0);
  m_pending = bytes.size();
}

void COndelSpooler::Flush() {
  if (m_pending == 0) return;
  SendBuffer(m_pending, kEndsFlush);
  m_pending = 0;
}

void COndelSpooler::SendEscape(Escape code) {
  Flush();
  if (!m_framed) return;
  std::array<uint8_t, 4> record{};
  m_given += record.size();
  StoreLe<uint16_t>(&record[2], static_cast<uint16_t>(code));
  SendToSpoolFnc(record);
}

void COndelSpooler::SendHeader(uint16_t offset, uint16_t length) {
  if (length == 0) return;
  std::array<uint8_t, 2> word;
  m_given += word.size();
  StoreLe<uint16_t>(word.data(), offset + length);
  SendToSpoolFnc(word);
}

void COndelSpooler::SendDummyBlock() { SendData(kDummyBlock); }

void COndelSpooler::SendDummyData(Bytes command) {
  if (m_dummy_data_sent || !std::ranges::equal(command, kShortDummyCommand)) return;
  SendDummyBlock();
  SendDummyBlock();
  m_dummy_data_sent = true;
}

void COndelSpooler::Store(Bytes bytes, size_t offset) {
  std::ranges::copy(bytes, m_buffer.data() + HeaderSize() + offset);
}

void COndelSpooler::SendBuffer(size_t length, uint16_t flags) {
  if (m_framed) StoreLe<uint16_t>(m_buffer.data(), length | flags);
  SendToSpoolFnc(m_buffer.bytes().first(HeaderSize() + length));
}

void COndelSpooler::SendToSpoolFnc(Bytes block) {
  constexpr char kTitle[] = "COndelSpooler::SendToSpoolFnc()";
  constexpr char kFormat[] = "failed to m_lpSpoolFnc()\t\t\tErrorCode = %d\n\n";
  if (m_failed) throw kErrSpool;
  const auto length = static_cast<uint32_t>(block.size());
  if (m_lpSpoolFnc == nullptr || m_lpSpoolFnc(m_spool_parameter, block.data(), length) == 0) {
    m_failed = true;
    _DEBUG_MESSAGE_X(kTitle, kFormat, kErrSpool);
    if (m_job_log != nullptr) m_job_log->_MESSAGE_X(kTitle, kFormat, kErrSpool);
    throw kErrSpool;
  }
}

int ODSpoolerSendData(const uint8_t* bytes, uint32_t length, int flag, void* spooler) {
  auto& output = *static_cast<COndelSpooler*>(spooler);
  const Bytes data(bytes, length);
  try {
    output.SendData(data);
    if (flag == kFlushAfterData) {
      output.SendDummyData(data);
      output.Flush();
    }
    return 1;
  } catch (int) {
    _DEBUG_MESSAGE_X("ODSpoolerSendData()", "failed to lpCOndelSpooler->SendData()");
    return 0;
  }
}

int ODSpoolerSendDataIRAC(void* spooler, const uint8_t* bytes, uint32_t length, int flag) {
  return ODSpoolerSendData(bytes, length, flag, spooler);
}

}  // namespace kvcg
