// A platform for the weave engine that keeps count of everything, and a job on top of it.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "kvcg/irac.h"
#include "tests/support/thrown.h"
#include "tools/resource/weave_blocks.h"
#include "weave/schedule/schedule_object.h"

namespace kvcg::test {

// Its blocks come filled with rubbish. When it goes, it checks that all of them, and all copies of
// resources, were given back. Several may exist at a time, each counting only its own.
class TestPlatform {
 public:
  explicit TestPlatform(const tools::WeaveModel& model = {}, const tools::DirectMode& direct = {});
  ~TestPlatform();
  TestPlatform(const TestPlatform&) = delete;
  TestPlatform& operator=(const TestPlatform&) = delete;

  KVF_COMMON table{};
  std::optional<tools::Block> weave_resource;
  std::optional<tools::Block> direct_resource;
  // The call of that number fails, counted from 1.
  // A caller from outside the library notes no lengths: the engine must find them itself.
  bool notes_lengths = true;
  int failing_allocation = 0;
  int failing_send = 0;

  int allocations = 0;
  int sends = 0;
  int held = 0;
  tools::Block sent;
  std::vector<size_t> flushes;  // the bytes sent by then

 private:
  size_t m_slot;
};

// The start records of a direct job of four inks, to be changed before Start.
struct WeaveJob {
  explicit WeaveJob(TestPlatform& on) : platform(on) {}
  ~WeaveJob() { IRAC_EndJob(instance); }
  WeaveJob(const WeaveJob&) = delete;

  uint32_t Start();
  uint32_t StartPage(int left_offset = 0);
  // Each line holds its planes back to back.
  uint32_t Draw(int start_raster, std::span<const tools::Block> lines);
  uint32_t EndPage() { return IRAC_EndPage(instance); }
  template <class Record>
  uint32_t Get(int id, Record& record) {
    return IRAC_GetValue(instance, id, &record);
  }
  template <class Record>
  uint32_t Set(int id, const Record& record) {
    return IRAC_SetValue(instance, id, &record);
  }

  TestPlatform& platform;
  std::array<int8_t, IRACD_MAX_INKS> shifts{};
  std::vector<int8_t> inks{0, 1, 2, 3};
  IRACS_IDENTIFIER identifier{.unit_no = 1, .paper_source = 1, .major = 1, .minor = 5, .unit = 1};
  IRACS_PRINTDATA_INFO print_data{.h_size = 4, .length = 100, .ink = 4};
  IRACS_OPTION option{0, shifts.data(), IRACD_INSTRUCTION_DIRECT | IRACD_INSTRUCTION_SCHEDULE};
  IRACS_VALUE margins{};
  IRAC_INSTANCE_DEF* instance = nullptr;
};

// Unit 1 of a model on paper source 1, loaded, with its schedule object.
struct LoadedModel {
  explicit LoadedModel(const tools::WeaveModel& model, int slant = 0);

  // For all the unit's colours unless others are given. Returns the first pass's raster.
  int32_t StartPage(int length, const tools::Block& colors = {});

  TestPlatform callbacks;
  weave::Platform platform;
  Owned<weave::ResourceLoader> loader;
  Owned<weave::ScheduleObject> schedule;
};

}  // namespace kvcg::test
