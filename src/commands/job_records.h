// What the printer is told about a job: the caller's texts, and the tagged records of "JX".
#pragma once

#include <optional>

#include "kvcg/core.h"
#include "platform/byte_writer.h"
#include "printmode/print_info.h"

namespace kvcg {

// What the printer keeps of these texts, in "HD" as in "JX".
inline constexpr size_t kVendorTextSize = 40;
inline constexpr size_t kSystemTextSize = 10;
inline constexpr size_t kMediaTextSize = 10;

// The caller's job data with sizes that can be trusted. What is absent is empty.
struct JobInformation {
  // `job` may be null; one of version 0 says nothing.
  explicit JobInformation(const tagJOBDATA_6* job);

  bool IdentifiesHost() const { return !host.empty() && host_name_type >= 0; }

  Bytes document, owner, host, vendor, system, media, storage_options;
  int32_t host_name_type = -1;
  uint32_t id = 0;
  bool disable_error_check = false;
};

enum class JobTag : uint8_t {
  kBoundary = 1,
  kStorageOptions = 2,
  kDocument = 8,
  kOwner = 12,
  kHost = 13,
  kCopies = 15,
  kPageCount = 16,
  kSystem = 23,
  kVendor = 24,
  kMedia = 25,
  kJobId = 32,
  kDotCounts = 33,
  kPrintedLength = 41,
  kNoErrorCheck = 43,
};

// The values of JobTag::kBoundary.
inline constexpr uint8_t kJobStarts = 1;
inline constexpr uint8_t kJobEnds = 2;

// The records of one "JX" command.
class JobRecords {
 public:
  // Keeps every record, or only those that the printer of `mode` takes.
  JobRecords() = default;
  explicit JobRecords(const tagPRTINFOSTRUCT& mode) : m_mode(&mode) {}

  // An empty value gives no record, and a long one is cut to what its record holds.
  JobRecords& Add(JobTag tag, Bytes value);
  JobRecords& AddByte(JobTag tag, uint8_t value) { return Add(tag, {&value, 1}); }
  JobRecords& AddWord(JobTag tag, uint16_t value);

  Bytes bytes() const { return m_records.bytes(); }

 private:
  const tagPRTINFOSTRUCT* m_mode = nullptr;
  ByteWriter m_records;
};

// Adds what a prologue says about the job. Only the printers that are told the number of copies are
// told the storage options.
JobRecords DescribeJob(JobRecords records, const tagPRTINFOSTRUCT& mode, const tagJOBDATA_6* job,
                       std::optional<uint16_t> copies = {});

}  // namespace kvcg
