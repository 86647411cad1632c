// The base of the engine bindings and of the resource access.
#pragma once

namespace kvcg {

// Every engine is part of this library, so a binding only remembers the names that it was given.
class CDLL {
 public:
  CDLL(const char* const* file_names, int count) : m_names(file_names), m_name_count(count) {}
  explicit CDLL(const char* file_name)
      : m_only_name(file_name), m_names(&m_only_name), m_name_count(1) {}
  virtual ~CDLL() = default;
  CDLL(const CDLL&) = delete;
  CDLL& operator=(const CDLL&) = delete;

  // There is nothing to load, and so no handle.
  int Load(const char*) { return 0; }
  void* GetInstanceHandle(int) const { return nullptr; }

 protected:
  // The caller's own, and never read.
  const char* m_only_name = nullptr;
  const char* const* m_names;
  int m_name_count;
};

}  // namespace kvcg
