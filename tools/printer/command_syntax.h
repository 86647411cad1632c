// What the commands of each language look like.
#pragma once

#include <optional>
#include <stdexcept>

#include "platform/byte_reader.h"
#include "tools/printer/sheet.h"
#include "tools/printer/stream.h"

namespace kvcg::tools {

// Reads the next command while `language` is in force; `offset` and `bytes` are left to the caller.
// Throws Truncated, or std::runtime_error for bytes that are no such command.
Command ReadCommand(ByteReader& in, Language language);

// A command up to its data: `data` is left to the caller, and `data_size` is known where the
// header states it.
struct CommandHead {
  Command command;
  // Dots in runs, which end with the run that completes this many bytes of dots.
  std::optional<size_t> dots;
};

// Reads a command as ReadCommand does, but only up to its data, where it leaves `in`, so that data
// of any length can be read in parts.
CommandHead ReadCommandHead(ByteReader& in, Language language);

// The command whose head was read from `in`, with its data whole.
Command ReadData(CommandHead head, ByteReader& in);

// The whole runs at the front of `coded`, up to those that stand for `size` bytes: their length
// and the bytes that they stand for. A run that `coded` cuts is left out. Throws for a run that
// passes `size`, as ReadCommand does.
struct HeldRuns {
  size_t length;
  size_t size;
};
HeldRuns WholeRuns(Bytes coded, size_t size);

// Run-length data, expanded a piece at a time: a run that the end of one piece cuts goes on in the
// next. A count below 128 is followed by count + 1 units, any other by one unit that stands
// 257 - count times. Throws as ReadCommand does.
class Runs {
 public:
  explicit Runs(Bytes coded, size_t unit = 1) : m_in(coded), m_unit(unit) {}

  // Adds the next `size` bytes to `out`, or only counts them where there is none, so that dots of
  // any size are measured without being built. With `held_only`, stops early where the coded
  // bytes end between runs, as a part of long data does. Returns the bytes added.
  size_t Expand(size_t size, std::vector<uint8_t>* out = nullptr, bool held_only = false);
  // Whether the last piece ended inside a run.
  bool cut() const { return m_copies > 0; }
  // The coded bytes of the runs begun so far.
  size_t position() const { return m_in.position(); }

  // Where the next byte comes from: the run that starts `coded` bytes in, after `done` bytes of
  // it. Runs made from the coded bytes from there on go on with the same bytes after
  // Expand(done).
  struct Place {
    size_t coded = 0;
    size_t done = 0;
  };
  Place place() const;

 private:
  ByteReader m_in;
  size_t m_unit;
  Bytes m_units;            // of the run under way
  size_t m_copies = 0;      // of them still to come, the first from m_done on
  size_t m_done = 0;        // bytes of that copy already expanded
  size_t m_run_start = 0;   // of the run under way
  size_t m_run_copies = 0;  // of it in all
};

// All of `coded`, in units of `unit` bytes.
std::vector<uint8_t> ExpandRuns(Bytes coded, size_t unit);

// Throws std::runtime_error where a page, or a piece laid on it, would reach past the printer's
// largest page (1097 mm by 21600 mm) at `dpi` across and down, which no printer would feed. A
// resolution of 0 is unknown and bounds nothing.
void RequireWithinLargestPage(int64_t right, int64_t bottom, int64_t across_dpi, int64_t down_dpi);

// Runs `take` on `command` and blames the command for what could not be read: bytes cut short as
// `cut_short`, any other fault in its own words. A fault that names its own byte, and a sink's
// OutputFailure, pass through.
template <class Take>
void BlameCommand(const Command& command, const char* cut_short, Take&& take) {
  try {
    take();
  } catch (const MalformedStream&) {
    throw;
  } catch (const OutputFailure&) {
    throw;
  } catch (const Truncated&) {
    throw MalformedStream(command.offset, cut_short);
  } catch (const std::runtime_error& problem) {
    throw MalformedStream(command.offset, problem.what());
  }
}

}  // namespace kvcg::tools
