// Images that are larger than their page, which cuts them.
#pragma once

#include <kvcg/types.h>

#include <string>

namespace kvcg::tools {

// Tells standard error what each page leaves out, and at the end what would have held it all.
class Cuts {
 public:
  // Says at once what page `page_number` leaves out of the image at `path`, if anything.
  void Note(int page_number, const std::string& path, POINT image, POINT area);

  bool empty() const { return m_largest.x == 0; }
  // The width of the widest image that was cut, and the height of the tallest.
  POINT largest() const { return m_largest; }

  // One more line: the choice that would hold them whole, or why none would.
  void Advise(const std::string& choice) const;
  void AdviseNone(const std::string& why) const;

 private:
  const char* Them() const { return m_count > 1 ? "them" : "it"; }

  POINT m_largest{0, 0};
  int m_count = 0;
};

}  // namespace kvcg::tools
