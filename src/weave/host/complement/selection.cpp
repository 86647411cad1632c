/*
 * Turns the mask grade of a lost nozzle into a method and stores it with the raster, where
 * PMC_Proc later reads it to pick its rasters.
 */
#include "weave/host/complement/selection.h"

namespace kvcg::weave {
namespace {

constexpr int kErrSelectionMemory = 8029;

uint8_t MethodFor(const SelectionResource& resource, const MaskGrade& grade) {
  // No other pass reaches a raster outside the overlaps.
  if (grade.state == kNozzlePrints) return kComplementByList;
  if (!IsOneOf(grade.state, kNozzleFirstMask, kNozzleSecondMask) || resource.methods.empty()) {
    return kComplementNone;
  }
  const Bytes bounds = resource.lower_bounds;
  // Each range includes its lower bound and excludes its upper one: with bounds 0, 64 and 128,
  // gradation 64 takes methods[1]. Values outside all ranges take the last method. There must be a
  // method for each range.
  for (size_t i = 0; i + 1 < bounds.size(); ++i) {
    if (bounds[i] <= grade.gradation && grade.gradation < bounds[i + 1]) return resource.methods[i];
  }
  return resource.methods.back();
}

}  // namespace

Owned<MethodSelection> MethodSelection::CMS_Allocate(Heap& heap) {
  return MakeModule<MethodSelection>(kErrSelectionMemory, heap);
}

void MethodSelection::CMS_Proc(ComplementData& data, const SelectionResource& resource,
                               ScheduleObject& schedule, RasterId raster, int head,
                               int nozzle) const {
  const MaskGrade grade =
      data.CCMN_GetPOLMaskInfo().PMM_GetPOLMaskGradInfo(schedule, raster.ink, head, nozzle);
  data.CCMN_SetCMSComplateType(raster, MethodFor(resource, grade));
}

}  // namespace kvcg::weave
