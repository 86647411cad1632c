/*
 * Turns a caller's record of an earlier, equal or later version into a full copy of the current
 * one. Each getter starts from a zeroed copy, sets the defaults that are not zero and lets Overlay
 * copy the caller's bytes up to the end of the stated version. Fields behind that end keep their
 * defaults, so defaults must be set before the overlay and corrections made after it. The length
 * of each table of ends doubles as the current version number.
 */
#include "core/record_upgrade.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>

#include "printmode/media_options.h"

// Where a version of a record ends: behind its last field, without the padding that follows.
#define END_OF(Record, field) (offsetof(Record, field) + sizeof(Record::field))

namespace kvcg {
namespace {

// Entry 0 belongs to version 1. A new version needs its own entry: one left out would be 0, and a
// record of that version would be copied as no bytes at all.
constexpr size_t kPrtStructEnds[PRTSTRUCT3_VERSION] = {
    END_OF(PRTSTRUCT3, head_ID),      END_OF(PRTSTRUCT3, lpRemoteCmd),
    END_OF(PRTSTRUCT3, lpCutCmdData), END_OF(PRTSTRUCT3, lpJobData),
    END_OF(PRTSTRUCT3, lpTrimInfo),   END_OF(PRTSTRUCT3, out_tray_ID),
    END_OF(PRTSTRUCT3, ex_option2),   END_OF(PRTSTRUCT3, lpszVRB_File),
    END_OF(PRTSTRUCT3, lpBRSData),    END_OF(PRTSTRUCT3, lpInkInfo_Tbl),
    END_OF(PRTSTRUCT3, lpIsv),        END_OF(PRTSTRUCT3, quality_type),
};

constexpr size_t kMediaOptEnds[MEDIAOPT_VERSION] = {
    END_OF(MEDIAOPT, page_delay_time),   END_OF(MEDIAOPT, auto_dp_delay_time),
    END_OF(MEDIAOPT, roll_tension_mode), END_OF(MEDIAOPT, num_overprint),
    END_OF(MEDIAOPT, auto_dp_doc_type),  END_OF(MEDIAOPT, auto_dp_doc_type),
    END_OF(MEDIAOPT, eject_roller),      END_OF(MEDIAOPT, user_media_number),
    END_OF(MEDIAOPT, qmf_media_id),
};

// The bits of `field` that each version can carry.
constexpr uint32_t kMediaOptFields[MEDIAOPT_VERSION] = {
    0x7F, 0x3FF, 0x7FF, 0xFFF, 0xFFFF, 0xFFFF, 0x7FFFF, 0x3FFFFF, 0xFFFFFFFF,
};

constexpr size_t kJobDataEnds[JOBDATA_VERSION] = {
    END_OF(JOBDATA, DocNameSize),   END_OF(JOBDATA, dwJobID),
    END_OF(JOBDATA, OsVerInfoSize), END_OF(JOBDATA, MediaInfoSize),
    END_OF(JOBDATA, NumHDDOption),  END_OF(JOBDATA, DisablePrinterErrorCheck),
};

constexpr size_t kHtStructEnds[HTSTRUCT3_VERSION] = {
    END_OF(HTSTRUCT3, lpCalibratePro),  END_OF(HTSTRUCT3, lpIwf_Tbl),
    END_OF(HTSTRUCT3, lpMGZT_params),   END_OF(HTSTRUCT3, page_option),
    END_OF(HTSTRUCT3, remaining_pages),
};

constexpr int kPlanarFormatBase = 1000;
constexpr int kDeepFormatBase = 128;
constexpr int kFirstVersionWithLutFormat = 3;

// Lays the caller's fields over the defaults in `copy`. Returns the version that was read, or 0.
template <class Record>
size_t Overlay(Record& copy, const Record* record, std::span<const size_t> ends) {
  if (record == nullptr) return 0;
  uint16_t stated;
  // Only the version is read until the length is known, so it must be the first member of each
  // record.
  std::memcpy(&stated, record, sizeof stated);
  const size_t version = std::min<size_t>(stated, ends.size());
  if (version > 0) std::memcpy(&copy, record, ends[version - 1]);
  // This follows the copy, which has just put the caller's version there.
  copy.version = static_cast<uint16_t>(ends.size());
  return version;
}

}  // namespace

SourceLayout SplitSourceFormat(int src_format) {
  const bool planar = src_format >= kPlanarFormatBase;
  const int format = planar ? src_format - kPlanarFormatBase : src_format;
  // For example, 1135 is planar and leaves 135, which is deep and ends as format 7. A value such
  // as 130 is not in the list and passes unchanged.
  const bool deep = format == 132 || format == 135 || format == 138;
  return {deep ? format - kDeepFormatBase : format, deep, planar};
}

std::optional<PRTSTRUCT3> GetPRTSTRUCT3(const PRTSTRUCT3* record) {
  PRTSTRUCT3 copy{};
  copy.quality_type = 1;
  const size_t version = Overlay(copy, record, kPrtStructEnds);
  if (version == 0) return std::nullopt;
  // The depth and plane flags are lost here; who needs them must split the caller's original
  // src_format.
  copy.src_format = SplitSourceFormat(copy.src_format).format;
  if (version < kFirstVersionWithLutFormat) copy.lut_format = copy.prt_format;
  if (copy.src_format >= 0) copy.lpCheckFunc = nullptr;
  return copy;
}

std::optional<MEDIAOPT> GetMEDIAOPT(const MEDIAOPT* record) {
  MEDIAOPT copy{};
  std::ranges::fill(copy.multi_duty, kFullDuty);
  const size_t version = Overlay(copy, record, kMediaOptEnds);
  if (version == 0) return std::nullopt;
  std::ranges::fill(copy.reserved, 0);
  // A bit whose field the version lacks would announce a mere default. Version 2 with 0xFFF keeps
  // 0x3FF. Version 0 has already returned, so the index is valid.
  copy.field &= kMediaOptFields[version - 1];
  return copy;
}

std::optional<JOBDATA> GetJOBDATA(const JOBDATA* record) {
  JOBDATA copy{};
  // Zero is what the cleared copy would hold, so -1 marks a host name type that the caller's
  // version did not carry.
  copy.HostNameType = -1;
  if (Overlay(copy, record, kJobDataEnds) == 0) return std::nullopt;
  return copy;
}

std::optional<HTSTRUCT3> GetHTSTRUCT3(const HTSTRUCT3* record) {
  HTSTRUCT3 copy{};
  if (Overlay(copy, record, kHtStructEnds) == 0) return std::nullopt;
  return copy;
}

}  // namespace kvcg
