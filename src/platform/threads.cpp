/*
 * Runs callback records on POSIX threads, with events and locks to coordinate them. A record is
 * handed to its thread by address, so it must stay in place while the thread may still read it. An
 * event has to pass through ht_init_event before it is set, reset or waited for, and its flag is
 * then read and changed under its own mutex.
 */
#include "platform/threads.h"

#include <chrono>
#include <thread>

#include "platform/error_codes.h"

namespace kvcg {
namespace {

bool IsThreadList(const CTHREAD_STRUCT_tag* threads, int count) {
  return threads != nullptr && count >= 1 && count <= kMaxThreads;
}

// The flag stays at 1 until it is reset, so a set that comes before the wait is not lost. Holding
// the mutex keeps the change from falling between a waiter's test and its sleep.
void SetFlag(CEVENT& event, int32_t flag) {
  ht_cs_enter(&event.mutex);
  event.flag = flag;
  if (flag != 0) pthread_cond_signal(&event.condition);
  ht_cs_leave(&event.mutex);
}

}  // namespace

int ht_begin_thread(CTHREAD_STRUCT_tag* thread) {
  if (thread == nullptr || thread->function == nullptr) return kErrInternal;
  if (pthread_create(&thread->handle, nullptr, thread_entry_point, thread) != 0) {
    return kErrInternal;
  }
  thread->status = 0;
  return kOk;
}

// Has the signature that pthread_create wants. The record's function returns nothing, so the
// thread's result is always null.
void* thread_entry_point(void* thread) {
  const auto* record = static_cast<const CTHREAD_STRUCT_tag*>(thread);
  if (record != nullptr && record->function != nullptr) record->function(record->argument);
  return nullptr;
}

// Joins in list order and so returns only after the slowest thread. Each record must have been
// started and not joined yet, since joining a thread twice is undefined.
int ht_wait_multi_thread(CTHREAD_STRUCT_tag* threads, int count) {
  if (!IsThreadList(threads, count)) return kErrInternal;
  for (int i = 0; i < count; ++i) pthread_join(threads[i].handle, nullptr);
  return kOk;
}

int ht_close_handle(CTHREAD_STRUCT_tag* threads, int count) {
  // A joined thread leaves nothing to release.
  return IsThreadList(threads, count) ? kOk : kErrInternal;
}

int ht_init_event(CTHREAD_STRUCT_tag* thread) {
  if (thread == nullptr) return kErrInternal;
  thread->event.flag = 0;
  // No thread may be using the event here: initialising a mutex or condition again while it is in
  // use is undefined.
  ht_cs_init(&thread->event.mutex);
  pthread_cond_init(&thread->event.condition, nullptr);
  return kOk;
}

int ht_set_event(CTHREAD_STRUCT_tag* thread) {
  if (thread == nullptr) return kErrInternal;
  SetFlag(thread->event, 1);
  return kOk;
}

int ht_reset_event(CTHREAD_STRUCT_tag* thread) {
  if (thread == nullptr) return kErrInternal;
  SetFlag(thread->event, 0);
  return kOk;
}

// Returns at once when the flag is already 1, and leaves it set; ht_reset_event makes later calls
// wait again.
void ht_wait_single_thread(CEVENT* event) {
  if (event == nullptr) return;
  ht_cs_enter(&event->mutex);
  while (event->flag != 1) pthread_cond_wait(&event->condition, &event->mutex);
  ht_cs_leave(&event->mutex);
}

bool ht_cs_init(pthread_mutex_t* lock) {
  if (lock == nullptr) return false;
  *lock = {};
  pthread_mutex_init(lock, nullptr);
  return true;
}

// The lock must be free: destroying a held mutex is undefined.
void ht_cs_delete(pthread_mutex_t* lock) {
  if (lock != nullptr) pthread_mutex_destroy(lock);
}

void ht_cs_enter(pthread_mutex_t* lock) {
  if (lock != nullptr) pthread_mutex_lock(lock);
}

// Only the thread that entered may leave.
void ht_cs_leave(pthread_mutex_t* lock) {
  if (lock != nullptr) pthread_mutex_unlock(lock);
}

void ht_sleep(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace kvcg
