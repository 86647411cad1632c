/*
 * Collects formatted log entries in a fixed buffer and appends them to the file when room runs low
 * or when no batch is open any more. The public methods here take the lock, and the private
 * helpers rely on it being held. Open looks at the path once per entry or batch;
 * FinishUnlessBatched writes the text, forgets that look and closes the file unless someone holds
 * it.
 */
#include "platform/log_file.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace kvcg {
namespace {

// How much of a text snprintf stored, given its result.
size_t Stored(int length, size_t limit) { return std::min<size_t>(std::max(length, 0), limit); }

}  // namespace

void LogFile::MoveTo(const PathBuffer& path) {
  const std::lock_guard lock(m_lock);
  // Pending text belongs to the old path, so it goes out before the path changes.
  WritePending();
  m_path = path;
  m_path_checked = false;
}

void LogFile::Append(const char* caption, const char* format, va_list arguments) {
  const std::lock_guard lock(m_lock);
  if (Open()) {
    // An entry needs at most 511 + 2047 + 1 = 2559 characters. With that much room left, caption,
    // message and terminator fit without another check.
    if (m_text.size() - m_pending < kEntryRoom) WritePending();
    if (caption != nullptr) {
      const int length = m_style(&m_text[m_pending], kMaxCaptionLine + 1, caption);
      m_pending += Stored(length, kMaxCaptionLine);
    }
    const int length = std::vsnprintf(&m_text[m_pending], kMaxLogMessage + 1, format, arguments);
    m_pending += Stored(length, kMaxLogMessage);
  }
  FinishUnlessBatched();
}

void LogFile::Empty() {
  const std::lock_guard lock(m_lock);
  // Text not yet written is dropped too, or it would turn up in the emptied file.
  m_pending = 0;
  if (Open()) m_file.Truncate();
  FinishUnlessBatched();
}

void LogFile::BeginBatch() {
  const std::lock_guard lock(m_lock);
  ++m_batches;
}

void LogFile::EndBatch() {
  const std::lock_guard lock(m_lock);
  --m_batches;
  FinishUnlessBatched();
}

void LogFile::Hold() {
  const std::lock_guard lock(m_lock);
  ++m_holders;
}

void LogFile::Release() {
  const std::lock_guard lock(m_lock);
  if (m_holders > 0) --m_holders;
  FinishUnlessBatched();
}

bool LogFile::Open() {
  // The path is marked as checked even when opening then fails, so a batch tries only once.
  if (!std::exchange(m_path_checked, true) && !m_file.IsSafelyAt(path(), m_folder)) {
    m_file = File::OpenSafely(path(), m_folder);
  }
  return static_cast<bool>(m_file);
}

void LogFile::WritePending() {
  if (m_pending > 0) m_file.Append(AsBytes({m_text.data(), m_pending}));
  m_pending = 0;
}

void LogFile::FinishUnlessBatched() {
  if (m_batches > 0) return;
  WritePending();
  m_path_checked = false;
  if (m_holders == 0) m_file = {};
}

}  // namespace kvcg
