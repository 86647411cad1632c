#include "engine/halftone/data_shift.h"

#include "engine/data/error_slot.h"

namespace kvcg {
namespace {

bool Prints(const DataShift& shift, int line, int head) {
  if (line < 0) DQMSetErrorInfo(kErrDataShiftLine);
  return line >= 0 && shift.heads.at(head).prints;
}

}  // namespace

DataShift DQMCreateDataShift(const DQM_DATA_SHIFT_FUNC* hook) {
  Require(hook == nullptr || hook->function == nullptr || hook->context == nullptr);
  return {};
}

void DQMSetDataShiftDataShift(DataShift& shift, const DQM_DATA_SHIFT_FUNC* hook) {
  shift = DQMCreateDataShift(hook);
}

void DQMDataShiftGetCorrection(const DataShift&, int line) { Require(line >= 0); }

int DQMGetUseHeadNum(const DataShift& shift, int line, int /*color*/) {
  return Prints(shift, line, 0) ? 1 + Prints(shift, line, 1) : 0;
}

int DQMGetUseSmlRate(const DataShift& shift, int line, int /*color*/, int head) {
  return Prints(shift, line, head) ? shift.heads[head].rate : 0;
}

int DQMGetUseNozzleNumber(const DataShift& shift, int line, int /*color*/, int head) {
  return Prints(shift, line, head) ? line : -1;
}

}  // namespace kvcg
