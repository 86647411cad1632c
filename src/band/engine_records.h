// The three records from which an engine instance is created.
#pragma once

#include "band/engine_input.h"
#include "kvcg/dqm.h"
#include "platform/whole_file.h"

namespace kvcg {

struct EngineRecords {
  DQM_IMAGE_INFO image;
  DQM_HALFTONE_INFO halftone;
  DQM_OPTION_INFO option;
};

// The records of a job's main instance, as yet with the default intents. A calibration table that
// the page names is read into `calibration_file`, which must outlast the records.
EngineRecords MainRecords(const tagHTINITSTRUCT& setup, const EngineInput& input,
                          CFILECTRL& calibration_file);

// Those of an instance that halftones one of `channels` inks.
EngineRecords ChannelRecords(EngineRecords main, int channels);

void LogRecords(const EngineRecords& records, const void* context, int flags);

// The engine's document type for a colour correction.
int GetDocType(int intent);
// The engine's name for a page's halftone type.
int GetDQMHtType(int halftone_type);

}  // namespace kvcg
