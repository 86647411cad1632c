// The binding through which every call reaches the colour and halftone engine.
#pragma once

#include "band/dqm_callbacks.h"
#include "resource/binding.h"

namespace kvcg {

struct DqmEntryPoints {
  decltype(&A_KvhtDQM_GetDefaultValue) DQM_GetDefaultValue;
  decltype(&A_KvhtDQM_GetOutputColorOrderRough) get_rough_order;
  decltype(&A_KvhtDQM_CreateInstance) create_instance;
  decltype(&A_KvhtDQM_DeleteInstance) DQM_DeleteInstance;
  decltype(&A_KvhtDQM_SetBRSFunc) DQM_SetBRSFunc;
  decltype(&A_KvhtDQM_StartPage) DQM_StartPage;
  decltype(&A_KvhtDQM_Halftone) DQM_Halftone;
  decltype(&A_KvhtDQM_ConvertColor) DQM_ConvertColor;
  decltype(&A_KvhtDQM_EndPage) DQM_EndPage;
  decltype(&A_KvhtDQM_GetOutputColorOrder) get_order;
  decltype(&A_KvhtDQM_GetOutputBufferSize) get_buffer_sizes;
  decltype(&A_KvhtDQM_GetDotCount) DQM_GetDotCount;
  decltype(&A_KvhtDQM_GetSlut) DQM_GetSlut;
  decltype(&A_KvhtDQM_ResetSwitchingPos) DQM_ResetSwitchingPos;
};

// Most entry points are called as they stand; the four below add what the caller leaves out.
class CDQMDLL : public CDLL, public DqmEntryPoints {
 public:
  explicit CDQMDLL(const char* name, const DqmEntryPoints& entries = SetProcAddress())
      : CDLL(name), DqmEntryPoints(entries) {}

  // The table of the library's own engine.
  static DqmEntryPoints SetProcAddress();

  int DQM_CreateInstance(DQM_HANDLE* handle, const DQM_IMAGE_INFO& image,
                         const DQM_HALFTONE_INFO& halftone, const DQM_OPTION_INFO& option,
                         void* context, int flags);

  // These two return the number of inks; `codes` may be null.
  int DQM_GetOutputColorOrderRough(int output_type, signed char* codes, void* context);
  int DQM_GetOutputColorOrder(DQM_HANDLE handle, signed char* codes) const;

  // Only tells whether the engine knows the sizes: `size` becomes 0 then.
  int DQM_GetOutputBufferSize(DQM_HANDLE handle, int& size) const;

 private:
  _DQM_CALLBACK_FUNC m_callbacks = DqmCallbacks(nullptr);
};

}  // namespace kvcg
