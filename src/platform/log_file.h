// The file behind the debug log and the job log.
#pragma once

#include <array>
#include <cstdarg>
#include <mutex>

#include "platform/file.h"
#include "platform/text.h"

// Has the compiler check a printf format; the positions count `this` as 1.
#define KVCG_PRINTF(format_position) \
  __attribute__((format(printf, format_position, format_position + 1)))

namespace kvcg {

using PathBuffer = std::array<char, kMaxPath>;

// Longer messages are cut.
inline constexpr size_t kMaxLogMessage = 2047;

// Never allocates, throws or fails its caller: what cannot be written safely is dropped. The path
// is looked at anew for each entry or batch, so that a removed or replaced file is noticed.
class LogFile {
 public:
  // Writes an entry's caption line like snprintf.
  using CaptionStyle = int (*)(char* line, size_t capacity, const char* caption);

  LogFile(const PathBuffer& path, CaptionStyle style, File::Folder folder)
      : m_path(path), m_style(style), m_folder(folder) {}

  const char* path() const { return m_path.data(); }
  void MoveTo(const PathBuffer& path);

  // A null caption leaves the caption line out.
  void Append(const char* caption, const char* format, va_list arguments);
  void Empty();

  // Entries between these two reach the file together. Batches nest.
  void BeginBatch();
  void EndBatch();

  // Between these two the file stays open from one batch to the next. They nest too.
  void Hold();
  void Release();

 private:
  static constexpr size_t kMaxCaptionLine = 511;
  static constexpr size_t kEntryRoom = kMaxCaptionLine + kMaxLogMessage + 1;

  bool Open();
  void WritePending();
  void FinishUnlessBatched();

  std::mutex m_lock;
  PathBuffer m_path;
  const CaptionStyle m_style;
  const File::Folder m_folder;
  File m_file;
  bool m_path_checked = false;  // for this entry or batch
  int m_batches = 0;
  int m_holders = 0;
  size_t m_pending = 0;
  std::array<char, 3 * kEntryRoom> m_text;
};

// Gathers a log's entries for as long as it lives; a null log is ignored.
class LogBatch {
 public:
  explicit LogBatch(LogFile* log) : m_log(log) {
    if (m_log != nullptr) m_log->BeginBatch();
  }
  ~LogBatch() {
    if (m_log != nullptr) m_log->EndBatch();
  }
  LogBatch(const LogBatch&) = delete;
  LogBatch& operator=(const LogBatch&) = delete;

 private:
  LogFile* m_log;
};

}  // namespace kvcg
