/*
 * Copies the record, then points its texts and byte blocks at storage of its own, so that the
 * source's buffers may go away afterwards.
 */
#include "printmode/job_data_copy.h"

#include "platform/text.h"

namespace kvcg {

JobDataCopy::JobDataCopy(const JOBDATA& source) : m_record(source) {
  Own(m_record.lpInkSetData, m_record.NumInkSetData);
  Own(m_record.lpHDDOption, m_record.NumHDDOption);
  for (const char** text :
       {&m_record.lpszOwnerName, &m_record.lpszDocName, &m_record.lpszHostName,
        &m_record.lpszVenderInfo, &m_record.lpszOsVerInfo, &m_record.lpszMediaInfo}) {
    Own(*text);
  }
}

void JobDataCopy::Own(const char*& text) {
  if (text == nullptr) return;
  size_t length;
  if (String_Length(text, kMaxPath, &length)) {
    // A list never moves its elements, so pointers taken earlier stay valid as more are added. In
    // a vector, short texts would move along with their string objects.
    text = m_storage.emplace_back(text, length).c_str();
  } else {
    text = nullptr;
    m_whole = false;
  }
}

void JobDataCopy::Own(const BYTE*& bytes, int count) {
  if (bytes == nullptr || count < 1) {
    bytes = nullptr;
  } else {
    // The string serves as a plain byte buffer; zeros inside are kept.
    bytes = reinterpret_cast<const BYTE*>(m_storage.emplace_back(bytes, bytes + count).data());
  }
}

}  // namespace kvcg
