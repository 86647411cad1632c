// Threads, events and locks over POSIX threads.
#pragma once

#include <pthread.h>

#include <cstdint>

namespace kvcg {

inline constexpr int kMaxThreads = 16;

struct CEVENT {
  int32_t flag;  // 1 when set
  pthread_mutex_t mutex;
  pthread_cond_t condition;
};

struct CTHREAD_STRUCT_tag {
  pthread_t handle;
  void (*function)(void* argument);
  void* argument;
  CEVENT event;
  int32_t status;
};

// Those that return an int give 0, or kErrInternal for a null record, a count outside 1 to
// kMaxThreads, or a thread that cannot start.
int ht_begin_thread(CTHREAD_STRUCT_tag* thread);
void* thread_entry_point(void* thread);
int ht_wait_multi_thread(CTHREAD_STRUCT_tag* threads, int count);
int ht_close_handle(CTHREAD_STRUCT_tag* threads, int count);

int ht_init_event(CTHREAD_STRUCT_tag* thread);
int ht_set_event(CTHREAD_STRUCT_tag* thread);
int ht_reset_event(CTHREAD_STRUCT_tag* thread);
void ht_wait_single_thread(CEVENT* event);

// A null lock is ignored; ht_cs_init then gives false.
bool ht_cs_init(pthread_mutex_t* lock);
void ht_cs_delete(pthread_mutex_t* lock);
void ht_cs_enter(pthread_mutex_t* lock);
void ht_cs_leave(pthread_mutex_t* lock);

void ht_sleep(uint32_t milliseconds);

}  // namespace kvcg
