// The memory, resource and string callbacks of the colour engine and the calibration generator.
#pragma once

#include "kvcg/dqm.h"

namespace kvcg {

// Zero-filled; null for a zero count or size.
void* DqmFn_calloc(size_t count, size_t size);
void DqmFn_free(void* block);

// Block `id` of the job's resource file, whatever the context and kind; null when it is missing.
void* DqmFn_GetResource(void* context, uint32_t* size, int32_t id, int32_t kind);
void DqmFn_FreeResource(void* context, void* block);

void* DqmFn_memcpy(void* destination, const void* source, size_t count);
void* DqmFn_memset(void* destination, int byte, size_t count);
int DqmFn_memcmp(const void* a, const void* b, size_t count);
char* DqmFn_strcpy(char* destination, const char* source);
int DqmFn_strcmp(const char* a, const char* b);
int DqmFn_strncmp(const char* a, const char* b, size_t count);
size_t DqmFn_strlen(const char* text);
int DqmFn_atoi(const char* text);

_DQM_CALLBACK_FUNC DqmCallbacks(void* context);

}  // namespace kvcg
