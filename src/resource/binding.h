// The base of the engine bindings and of the resource access.
#pragma once

namespace kvcg {

// Every engine is part of this library, so a binding only remembers the names that it was given.
class CDLL {
 public:
  CDLL(const char* const* file_names, int count) : m_lppszNames(file_names), m_nNames(count) {}
  explicit CDLL(const char* file_name)
      : m_lpszName(file_name), m_lppszNames(&m_lpszName), m_nNames(1) {}
  virtual ~CDLL() = default;
  CDLL(const CDLL&) = delete;
  CDLL& operator=(const CDLL&) = delete;

  // There is nothing to load, and so no handle.
  int Load(const char*) { return 0; }
  void* GetInstanceHandle(int) const { return nullptr; }

 protected:
  // The caller's own, and never read.
  const char* m_lpszName = nullptr;
  const char* const* m_lppszNames;
  int m_nNames;
};

}  // namespace kvcg
