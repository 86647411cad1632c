// The filter's print stream, and the header and trailer that the front end puts around each job.
#include "frontend/print_stream.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include "frontend/ascii.h"
#include "frontend/filter_heap.h"
#include "platform/bytes.h"

namespace kvcg::frontend {
namespace {

using namespace std::string_view_literals;

KVCG_PRINT_STREAM kvsPrintStream = nullptr;
// A printer that got part of a header or trailer is in an unknown state until the next job begins
// with its reset, so nothing more of this job is written.
bool streamError = false;
// Set while a HeldOutput lives.
Vector<uint8_t>* heldOutput = nullptr;

constexpr auto cmdExitPacketMode = "\0\0\0\x1B\x01@KJL 1284.4\n@KJL     \n"sv;
constexpr auto cmdReset = "\x1B@"sv;
constexpr auto cmdStartRemote = "\x1B(R\x08\0\0REMOTE1"sv;
constexpr auto cmdEndRemote = "\x1B\0\0\0"sv;
constexpr auto cmdLoadDefault = "LD\0\0"sv;
constexpr auto cmdJobEnd = "JX\x05\0\0\0\x01\x01\x02"sv;

// Each entry is a tag, a length and a value.
constexpr auto cmdJobStart =
    "JX\x39\0\0\0"
    "\x01\x01\x01"
    "\x08\x04QRSL"                      // document
    "\x20\x0B\x01\0\0\0\0\0\0\0\0\0\0"  // kind of host name, job id, host name
    "\x0C\x05\0\0\0\0\0"                // owner
    "\x0D\x05\0\0\0\0\0"                // host
    "\x18\x0AQRSLdriver"                // vendor
    "\x17\x05Linux"sv;                  // system
constexpr size_t kJobIdOffset = 18;

// A block of data that the printer skips.
constexpr auto cmdMagicString00 = "\x1B(d\xFF\x7F"sv;
constinit std::array<char, 0x7FFF> magicZeros{};

bool PrintStream(Bytes pending) {
  if (heldOutput != nullptr) {
    heldOutput->insert(heldOutput->end(), pending.begin(), pending.end());
    return true;
  }
  while (!pending.empty()) {
    if (streamError || kvsPrintStream == nullptr) return false;
    const int taken = kvsPrintStream(pending.data(), static_cast<int>(pending.size()));
    if (taken <= 0) {
      streamError = true;
      return false;
    }
    if (static_cast<size_t>(taken) > pending.size()) return false;
    pending = pending.subspan(taken);
  }
  return true;
}

int PrintAll(std::initializer_list<std::string_view> commands) {
  const auto print = [](std::string_view command) { return PrintStream(AsBytes(command)); };
  return std::ranges::all_of(commands, print) ? KVCG_OK : KVCG_ERR_FAILED;
}

// The low 32 bits of the decimal number that `text` begins with.
uint32_t LeadingNumber(std::string_view text) {
  text = SkipBlanks(text);
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  uint32_t number = 0;
  for (const char digit : text.substr(0, text.find_first_not_of("0123456789"))) {
    number = number * 10 + (digit - '0');
  }
  return negative ? -number : number;
}

}  // namespace

void SetPrintStream(KVCG_PRINT_STREAM callback) { kvsPrintStream = callback; }

int StartJob(std::string_view job_id) {
  streamError = false;
  std::array<uint8_t, cmdJobStart.size()> job_start;
  std::ranges::copy(cmdJobStart, job_start.begin());
  StoreLe<uint32_t>(&job_start[kJobIdOffset], LeadingNumber(job_id));
  const std::string_view zeros(magicZeros.data(), magicZeros.size());
  return PrintAll({cmdExitPacketMode, cmdReset, cmdReset, cmdStartRemote, AsText(job_start),
                   cmdEndRemote, cmdMagicString00, zeros, cmdMagicString00, zeros});
}

int EndJob() {
  return PrintAll({cmdReset, cmdStartRemote, cmdLoadDefault, cmdJobEnd, cmdEndRemote});
}

int print_spool(void*, const unsigned char* block, uint32_t length) {
  if (heldOutput != nullptr) return PrintStream({block, length});
  return kvsPrintStream != nullptr && std::cmp_equal(kvsPrintStream(block, length), length);
}

HeldOutput::HeldOutput() : m_bytes(FilterHeap()) { heldOutput = &m_bytes; }

HeldOutput::~HeldOutput() { heldOutput = nullptr; }

int HeldOutput::Send() {
  heldOutput = nullptr;
  return PrintStream(m_bytes) ? KVCG_OK : KVCG_ERR_FAILED;
}

}  // namespace kvcg::frontend
