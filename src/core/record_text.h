// The caller's records as the logs show them.
#pragma once

#include <string>

#include "kvcg/core.h"

namespace kvcg {

struct RecordText {
  const char* caption;
  std::string text;
  // Where the debug log differs from the job log.
  const char* debug_caption = caption;
  std::string debug_text = text;
};

// Upgraded records come with the version that the caller gave.
RecordText Describe(const PRTSTRUCT3& prt, int input_version);
RecordText Describe(const MEDIAOPT& media, int input_version);
RecordText Describe(const JOBDATA& job, int input_version);
RecordText Describe(const HTSTRUCT3& page, int input_version);

RecordText Describe(const ONDELOPT& option);
RecordText Describe(const CUTCMD& cut);
RecordText Describe(const TRIMINFO& trim);
RecordText Describe(const BRSDATA& data);
RecordText Describe(const MGZT_PARAMS& photo);

}  // namespace kvcg
