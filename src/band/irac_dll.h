// The binding through which every call reaches the weave engine.
#pragma once

#include "kvcg/irac.h"
#include "resource/binding.h"

namespace kvcg {

// Those of the library's own engine, unless they are replaced.
struct IracEntryPoints {
  decltype(&::IRAC_StartJob) IRAC_StartJob = ::IRAC_StartJob;
  decltype(&::IRAC_EndJob) IRAC_EndJob = ::IRAC_EndJob;
  decltype(&::IRAC_StartPage) IRAC_StartPage = ::IRAC_StartPage;
  decltype(&::IRAC_EndPage) IRAC_EndPage = ::IRAC_EndPage;
  decltype(&::IRAC_DrawData) IRAC_DrawData = ::IRAC_DrawData;
  decltype(&::IRAC_AbortJob) IRAC_AbortJob = ::IRAC_AbortJob;
  decltype(&::IRAC_GetValue) IRAC_GetValue = ::IRAC_GetValue;
  decltype(&::IRAC_SetValue) IRAC_SetValue = ::IRAC_SetValue;
  decltype(&::IRAC_DecompressResource) IRAC_DecompressResource = ::IRAC_DecompressResource;
  decltype(&::IRAC_GetResourceDataSize) IRAC_GetResourceDataSize = ::IRAC_GetResourceDataSize;
};

class CIRACDLL : public CDLL, public IracEntryPoints {
 public:
  explicit CIRACDLL(const char* name) : CDLL(name) {}

  // For banding correction, which asks the engine itself.
  decltype(&::IRAC_GetValue) get_value_entry() const { return IRAC_GetValue; }
};

}  // namespace kvcg
