// The one place in which the driver core names the colour and halftone engine.
#include "band/dqm_dll.h"

namespace kvcg {

DqmEntryPoints SetProcAddress() {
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

}  // namespace kvcg
