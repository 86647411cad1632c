// The sample resource file, put together from each engine's share.
#include "tools/resource/sample.h"

#include "tools/resource/sample_calibration.h"
#include "tools/resource/sample_engine.h"
#include "tools/resource/sample_links.h"
#include "tools/resource/sample_weave.h"

namespace kvcg::tools {

ResourceWriter SampleResources(const SampleOptions& options) {
  ResourceWriter file;
  AddSampleLinkTables(file, options);
  AddSampleEngineBlocks(file);
  AddSampleWeaveResources(file);
  AddSampleCalibrationBlocks(file, kSampleWeaveUnit);
  return file;
}

}  // namespace kvcg::tools
