// What each fuzz target defines, and what all of them share.
#pragma once

#include <random>
#include <string>

#include "fuzz/support/edits.h"

namespace kvcg::fuzz {

// The number of valid cases that edits can start from.
int SampleCount();

// Runs one sample with its edits. Returns whether the library took it all, as it must when there
// are none: a sample that is refused would hide the code behind the refusal.
bool Run(int sample, Edits& edits);

// Ends the process with a finding.
void Check(bool holds, const char* expectation);

// Reads every byte, so that a sanitizer checks a block that the library has handed out.
void Touch(const void* block, size_t size);

// Bytes in stretches of white, black, one value and noise, as pages have them.
Block Pixels(size_t size, uint32_t seed);

// Writes a file in a directory that lasts as long as the process, and returns its path.
std::string WriteFile(std::string_view name, Bytes content);

// A printer that stops taking bytes when a job has grown too long to be a quick one.
class Printer {
 public:
  explicit Printer(Edits& edits) : m_room(edits.Between("printer.room", kRoom, 0, kRoom)) {}

  bool Take(const void* bytes, size_t count);

 private:
  static constexpr int kRoom = 8 << 20;

  int64_t m_room;
};

// Memory for the library's callbacks. Every block must be back at the end of a run.
void* Allocate(size_t size);
void* AllocateZeroed(size_t count, size_t size);
void Release(void* block);

// A copy from Allocate, of exactly the block's size.
void* Lend(Bytes block);

}  // namespace kvcg::fuzz
