// The engine's entry points, and the calls that need the callback record or room for an answer.
#include "band/dqm_dll.h"

namespace kvcg {

// The entries are matched to the fields of DqmEntryPoints by position. Swapping two of the same
// function type would still compile and send calls to the wrong function, so both lists must
// change together.
DqmEntryPoints CDQMDLL::SetProcAddress() {
  return {A_KvhtDQM_GetDefaultValue,
          A_KvhtDQM_GetOutputColorOrderRough,
          A_KvhtDQM_CreateInstance,
          A_KvhtDQM_DeleteInstance,
          A_KvhtDQM_SetBRSFunc,
          A_KvhtDQM_StartPage,
          A_KvhtDQM_Halftone,
          A_KvhtDQM_ConvertColor,
          A_KvhtDQM_EndPage,
          A_KvhtDQM_GetOutputColorOrder,
          A_KvhtDQM_GetOutputBufferSize,
          A_KvhtDQM_GetDotCount,
          A_KvhtDQM_GetSlut,
          A_KvhtDQM_ResetSwitchingPos};
}

int CDQMDLL::DQM_CreateInstance(DQM_HANDLE* handle, const DQM_IMAGE_INFO& image,
                                const DQM_HALFTONE_INFO& halftone, const DQM_OPTION_INFO& option,
                                void* context, int flags) {
  // All calls of this binding share one callback record, so the context is set anew before the
  // record is passed on.
  m_callbacks.context = context;
  return create_instance(handle, &image, &halftone, &option, &m_callbacks, flags);
}

int CDQMDLL::DQM_GetOutputColorOrderRough(int output_type, signed char* codes, void* context) {
  m_callbacks.context = context;
  // The engine is always given somewhere to write, even when the caller wants only the count.
  signed char unwanted[DQM_MAX_INKS];
  return get_rough_order(output_type, codes ? codes : unwanted, &m_callbacks);
}

int CDQMDLL::DQM_GetOutputColorOrder(DQM_HANDLE handle, signed char* codes) const {
  signed char unwanted[DQM_MAX_INKS];
  return get_order(handle, codes ? codes : unwanted);
}

int CDQMDLL::DQM_GetOutputBufferSize(DQM_HANDLE handle, int& size) const {
  int32_t sizes[DQM_MAX_INKS];
  const int result = get_buffer_sizes(handle, sizes);
  // The sizes per ink are dropped. After a failure `size` keeps the caller's value.
  if (result == 0) size = 0;
  return result;
}

}  // namespace kvcg
