#include "bench/footprint.h"

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "bench/compare.h"

namespace kvcg::bench {
namespace {

double StatusMebibytes(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field)) return std::stod(line.substr(field.size())) / 1024;
  }
  throw std::runtime_error("the system does not tell a process's memory");
}

// An exception ends the child at once: it must not unwind into its parent's work.
Footprint Measure(const std::function<void()>& work) noexcept {
  constexpr int kResetPeak = 5;
  malloc_trim(0);  // or the work would move into free memory that is resident already
  std::ofstream("/proc/self/clear_refs") << kResetPeak;
  const double before = StatusMebibytes("VmRSS:");
  const double seconds = SecondsOf(work, CLOCK_PROCESS_CPUTIME_ID);
  return {seconds, StatusMebibytes("VmHWM:") - before};
}

}  // namespace

Footprint FootprintOf(const std::function<void()>& work) {
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("cannot open a pipe");
  Footprint footprint;
  const pid_t child = fork();
  if (child == 0) {
    footprint = Measure(work);
    _exit(write(ends[1], &footprint, sizeof footprint) < 0);
  }
  close(ends[1]);
  const bool answered = read(ends[0], &footprint, sizeof footprint) == sizeof footprint;
  close(ends[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  if (!answered) throw std::runtime_error("the measured process failed");
  return footprint;
}

}  // namespace kvcg::bench
