// The engine calls that need the callback record or room for an answer.
#include "band/dqm_dll.h"

namespace kvcg {

int CDQMDLL::DQM_CreateInstance(DQM_HANDLE* handle, const DQM_IMAGE_INFO& image,
                                const DQM_HALFTONE_INFO& halftone, const DQM_OPTION_INFO& option,
                                void* context, int flags) {
  m_callbacks.context = context;
  return create_instance(handle, &image, &halftone, &option, &m_callbacks, flags);
}

int CDQMDLL::DQM_GetOutputColorOrderRough(int output_type, signed char* codes, void* context) {
  m_callbacks.context = context;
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
  if (result == 0) size = 0;
  return result;
}

}  // namespace kvcg
