// What the entry points need of a driver: the direct one, or the one that weaves on the host.
#pragma once

#include "kvcg/irac.h"

namespace kvcg::weave {

constexpr uint32_t InterfaceVersion(uint32_t major, uint32_t minor) { return major << 16 | minor; }

// The start records, with the unit number taken from the field that the version asks for.
struct JobSetup {
  uint32_t unit = 0;
  uint32_t paper_source = 0;
  uint32_t version = 0;
  IRACS_PRINTDATA_INFO print_data{};
  IRACS_OPTION option{};  // the pixel shifts are the caller's, and last only while the job starts

  bool Instructs(uint32_t bit) const { return (option.instruction & bit) != 0; }
};

// IRACS_RASTERDATA with the line count as it is meant.
struct RasterBlock {
  const uint8_t* const* lines = nullptr;
  int32_t plane_stride = 0;
  int32_t start_raster = 0;
  int16_t line_count = 0;
};

// The caller's record behind a value id.
template <class Record>
Record& RecordAt(void* value) {
  return *static_cast<Record*>(value);
}
template <class Record>
const Record& RecordAt(const void* value) {
  return *static_cast<const Record*>(value);
}
template <class Record>
void Answer(void* value, const Record& answer) {
  RecordAt<Record>(value) = answer;
}

enum class DriverState { kJobOpen = 1, kPageOpen, kPageFailed, kFailed };

// Failures are thrown as their codes. Destroying a driver ends or aborts its job, in any state.
class Driver {
 public:
  virtual ~Driver() = default;

  virtual IRACS_VALUE margins() const = 0;
  // The pointers of these two may be null; each driver has its own code for that.
  virtual void StartPage(int32_t left_offset, const int8_t* ink_codes) = 0;
  virtual void DrawData(const RasterBlock* block) = 0;
  virtual void EndPage() = 0;
  // `value` is never null.
  virtual void GetValue(int id, void* value) = 0;
  virtual void SetValue(int id, const void* value) = 0;

 protected:
  // Runs a step whose failure leaves the driver in state `failed`.
  template <class Step>
  void FailingInto(DriverState failed, Step&& step) {
    try {
      step();
    } catch (...) {
      m_state = failed;
      throw;
    }
  }

  void RequireState(DriverState state, int code) const {
    if (m_state != state) throw code;
  }
  bool HasFailed() const { return m_state >= DriverState::kPageFailed; }

  DriverState m_state = DriverState::kJobOpen;
};

}  // namespace kvcg::weave
