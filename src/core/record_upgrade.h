// Brings a caller's versioned records up to the current versions.
#pragma once

#include <optional>

#include "kvcg/core.h"

namespace kvcg {

// Each reads only the bytes that the caller's version has, so the record is passed by address. A
// null record, or one of version 0, gives nothing; a version from the future is read as the
// current.
std::optional<PRTSTRUCT3> GetPRTSTRUCT3(const PRTSTRUCT3* record);
std::optional<MEDIAOPT> GetMEDIAOPT(const MEDIAOPT* record);
std::optional<JOBDATA> GetJOBDATA(const JOBDATA* record);
std::optional<HTSTRUCT3> GetHTSTRUCT3(const HTSTRUCT3* record);

// What a caller's `src_format` says besides the pixel format.
struct SourceLayout {
  int format;  // as the upgraded record has it
  bool b16BitColorMode;
  bool bPlanarFormat;
};

SourceLayout SplitSourceFormat(int src_format);

}  // namespace kvcg
