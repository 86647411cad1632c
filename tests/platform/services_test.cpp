/*
 * Checks the platform services that the rest of the library builds on: bounded strings, the clock,
 * raw memory, scans for zero bytes, threads with events and locks, and a reader that holds one
 * file. The tests call the services directly and compare the results with fixed values or with the
 * standard library's own answer. The time zone and descriptor 0 belong to the whole process, so
 * the tests that change them put them back for those that follow.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "kvcg/irac.h"
#include "platform/local_time.h"
#include "platform/memory.h"
#include "platform/text.h"
#include "platform/threads.h"
#include "platform/whole_file.h"
#include "tests/support/scratch.h"

namespace kvcg::test {
namespace {

TEST(Text, LimitsCountTheTerminatorOnlyWhenCopying) {
  char buffer[260];
  size_t length;
  EXPECT_TRUE(String_Copy(buffer, sizeof buffer, std::string(259, 'a').c_str()));
  EXPECT_FALSE(String_Copy(buffer, sizeof buffer, std::string(260, 'a').c_str()));
  // A refused copy leaves an empty string, so nothing of the 259 characters copied before remains.
  EXPECT_STREQ(buffer, "");
  // The core takes names of up to 260 characters.
  EXPECT_TRUE(String_Length(std::string(260, 'a').c_str(), kMaxPath, &length));
  EXPECT_FALSE(String_Length(std::string(261, 'a').c_str(), kMaxPath, &length));
  // The length is still reported when it is over the limit.
  EXPECT_EQ(length, 261u);
}

// In UTC the local time is the system clock's calendar, read within one second.
TEST(LocalTime, IsTheCalendarOfTheClock) {
  using namespace std::chrono;
  const char* zone = std::getenv("TZ");
  // Copied, because the pointer from getenv may not outlast the setenv below.
  const std::string saved = zone ? zone : "";
  setenv("TZ", "UTC0", 1);
  tzset();
  // The seconds of the C clock, which may lag the system clock's by a tick.
  for (bool read = false; !read;) {
    const std::time_t first = std::time(nullptr);
    const LocalTime now = GetLocalTime();
    // If the second changed between the two readings, the local time could belong to either, so it
    // is read again.
    if (std::time(nullptr) != first) continue;
    read = true;
    const sys_seconds before = floor<seconds>(system_clock::from_time_t(first));
    const sys_days today = floor<days>(before);
    const year_month_day date{today};
    const hh_mm_ss time{before - today};
    EXPECT_EQ(now.year, static_cast<int>(date.year()));
    EXPECT_EQ(now.month, static_cast<unsigned>(date.month()));
    EXPECT_EQ(now.day, static_cast<unsigned>(date.day()));
    EXPECT_EQ(now.weekday, weekday{today}.c_encoding());
    EXPECT_EQ(now.hour, time.hours().count());
    EXPECT_EQ(now.minute, time.minutes().count());
    EXPECT_EQ(now.second, time.seconds().count());
    EXPECT_EQ(now.milliseconds, 0);
  }
  zone ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
  tzset();
}

TEST(Memory, MovesCopiesAndFillsEvenASingleByte) {
  uint8_t bytes[] = {1, 2, 3, 4, 5};
  Mem_Move(bytes + 1, bytes, 3);
  // The overlapping move has left 1, 1, 2, 3, 5. The single-byte calls then turn the last byte
  // into 1, the first into 3 and the second into 9, and zeroing no bytes changes nothing.
  Mem_Move(bytes + 4, bytes, 1);
  Mem_Copy(bytes, bytes + 3, 1);
  Mem_Set(bytes + 1, 9, 1);
  Mem_Zero(bytes + 2, 0);
  EXPECT_EQ(std::vector(bytes, bytes + 5), (std::vector<uint8_t>{3, 9, 2, 3, 1}));
}

TEST(ZeroBytes, FindsOneDotAnywhere) {
  for (const int size : {0, 1, 31, 32, 33, 100}) {
    std::vector<uint8_t> line(size);
    EXPECT_EQ(KVF_memsearch(line.data(), size), line.size());
    EXPECT_EQ(KVF_memrsearch(line.data(), size), line.size());
    for (size_t dot = 0; dot < line.size(); line[dot++] = 0) {
      line[dot] = 1;
      // Both scans count the zero bytes before the dot, one from each end: with 33 bytes and the
      // dot at 32 they give 32 and 0.
      EXPECT_EQ(KVF_memsearch(line.data(), size), dot);
      EXPECT_EQ(KVF_memrsearch(line.data(), size), size - 1 - dot);
    }
  }
}

TEST(Threads, WorkerWaitsForItsEvent) {
  struct Work {
    CTHREAD_STRUCT_tag thread{};
    int input = 0;
    int output = 0;
  } work;
  EXPECT_EQ(ht_begin_thread(&work.thread), -10);
  work.thread.argument = &work;
  work.thread.function = [](void* argument) {
    Work& mine = *static_cast<Work*>(argument);
    ht_wait_single_thread(&mine.thread.event);
    mine.output = mine.input;
  };
  ASSERT_EQ(ht_init_event(&work.thread), 0);
  ASSERT_EQ(ht_begin_thread(&work.thread), 0);
  // Gives the worker time to run ahead: if it did not wait for the event, it would copy the input
  // while that is still 0.
  ht_sleep(2);
  work.input = 42;
  ht_set_event(&work.thread);
  // Seventeen threads are refused without joining the worker, which the next call still can.
  EXPECT_EQ(ht_wait_multi_thread(&work.thread, 17), -10);
  EXPECT_EQ(ht_wait_multi_thread(&work.thread, 1), 0);
  EXPECT_EQ(work.output, 42);

  pthread_mutex_t lock;
  EXPECT_TRUE(ht_cs_init(&lock));
  ht_cs_enter(&lock);
  EXPECT_EQ(pthread_mutex_trylock(&lock), EBUSY);
  ht_cs_leave(&lock);
  ht_cs_delete(&lock);
  EXPECT_FALSE(ht_cs_init(nullptr));
}

TEST(WholeFile, HoldsOneFileThatIsNotEmpty) {
  const ScratchDirectory files;
  CFILECTRL reader;
  EXPECT_FALSE(reader.Open(files.Write("empty", {}).c_str()));
  EXPECT_FALSE(reader.Open(files.path().c_str()));
  EXPECT_TRUE(reader.Open(files.Write("a", AsBytes("first")).c_str()));
  EXPECT_FALSE(reader.Open(files.Write("b", AsBytes("second")).c_str()));
  EXPECT_EQ(AsText(reader.bytes()), "first");
  reader.Close();
  EXPECT_TRUE(reader.Open((files / "b").c_str()));

  // A process without standard input is given descriptor 0 for the first file it opens.
  reader.Close();
  // Keeps standard input under another number, or gives -1 if there is none to keep.
  const int input = dup(STDIN_FILENO);
  close(STDIN_FILENO);
  const bool opened = reader.Open((files / "a").c_str());
  if (input >= 0) {
    dup2(input, STDIN_FILENO);
    close(input);
  }
  EXPECT_TRUE(opened);
  EXPECT_EQ(AsText(reader.bytes()), "first");
}

}  // namespace
}  // namespace kvcg::test
