#include "commands/job_records.h"

#include <algorithm>
#include <cstring>

#include "commands/printer_settings.h"

namespace kvcg {
namespace {

constexpr size_t kStorageOptionsSize = 8;

struct RecordKind {
  JobTag tag;
  size_t capacity;
};

// In the order of the printer settings that allow them.
constexpr RecordKind kRecordKinds[] = {
    {JobTag::kBoundary, 1},
    {JobTag::kStorageOptions, kStorageOptionsSize},
    {JobTag::kDocument, 96},
    {JobTag::kJobId, 5 + 32},
    {JobTag::kOwner, 48},
    {JobTag::kHost, 48},
    {JobTag::kCopies, 2},
    {JobTag::kVendor, kVendorTextSize},
    {JobTag::kSystem, kSystemTextSize},
    {JobTag::kMedia, kMediaTextSize},
    {JobTag::kNoErrorCheck, 1},
    {JobTag::kPageCount, 2},
    {JobTag::kDotCounts, 255},
    {JobTag::kPrintedLength, 2},
};

// A size may count the text's terminator, but never reaches beyond it. Each command cuts the text
// to what its record holds.
Bytes Text(const char* text, int32_t size) {
  if (text == nullptr || size <= 0) return {};
  const size_t claimed = size;
  const size_t length = strnlen(text, claimed);
  return AsBytes({text, claimed == length + 1 ? claimed : length});
}

ByteWriter StorageOptions(const JobInformation& job) {
  ByteWriter options;
  if (job.storage_options.empty()) options.U8(1).U8(1);
  options.Append(job.storage_options).PadTo(kStorageOptionsSize);
  return options;
}

}  // namespace

JobInformation::JobInformation(const tagJOBDATA_6* job) {
  if (job == nullptr || job->version == 0) return;
  document = Text(job->lpszDocName, job->DocNameSize);
  owner = Text(job->lpszOwnerName, job->OwnerNameSize);
  host = Text(job->lpszHostName, job->HostNameSize);
  vendor = Text(job->lpszVenderInfo, job->VenderInfoSize);
  system = Text(job->lpszOsVerInfo, job->OsVerInfoSize);
  media = Text(job->lpszMediaInfo, job->MediaInfoSize);
  const size_t options = job->NumHDDOption;
  if (job->lpHDDOption != nullptr && options <= kStorageOptionsSize) {
    storage_options = {job->lpHDDOption, options};
  }
  host_name_type = job->HostNameType;
  id = job->dwJobID;
  disable_error_check = job->DisablePrinterErrorCheck == 1;
}

JobRecords& JobRecords::Add(JobTag tag, Bytes value) {
  const RecordKind* kind = std::ranges::find(kRecordKinds, tag, &RecordKind::tag);
  const uint16_t key = setting::kFirstJobRecord + (kind - kRecordKinds);
  if (value.empty() || (m_mode != nullptr && m_mode->PrinterSetting(key) == kUnset)) return *this;
  const size_t length = std::min(value.size(), kind->capacity);
  m_records.U8(static_cast<uint8_t>(tag)).U8(length).Append(value.first(length));
  return *this;
}

JobRecords& JobRecords::AddWord(JobTag tag, uint16_t value) {
  return Add(tag, ByteWriter().U16(value).bytes());
}

JobRecords DescribeJob(JobRecords records, const tagPRTINFOSTRUCT& mode, const tagJOBDATA_6* data,
                       std::optional<uint16_t> copies) {
  const JobInformation job(data);
  if (!mode.Has(ExOption::kNoJobFrame)) {
    records.AddByte(JobTag::kBoundary, kJobStarts);
    if (copies) records.Add(JobTag::kStorageOptions, StorageOptions(job).bytes());
    records.Add(JobTag::kDocument, job.document);
    if (job.IdentifiesHost()) {
      records.Add(JobTag::kJobId,
                  ByteWriter().U8(job.host_name_type).U32(job.id).Append(job.host).bytes());
    }
    records.Add(JobTag::kOwner, job.owner).Add(JobTag::kHost, job.host);
    if (copies) records.AddWord(JobTag::kCopies, *copies);
    records.Add(JobTag::kVendor, job.vendor).Add(JobTag::kSystem, job.system);
  }
  records.Add(JobTag::kMedia, job.media);
  if (job.disable_error_check) records.AddByte(JobTag::kNoErrorCheck, 1);
  return records;
}

}  // namespace kvcg
