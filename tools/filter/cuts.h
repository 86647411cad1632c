// Images that are larger than their page, which cuts them.
#pragma once

#include <kvcg/types.h>

#include <string>

namespace kvcg::tools {

// Tells standard error what each page leaves out, and at the end what would have held every image.
class Cuts {
 public:
  // Takes each image in turn, and says at once what page `page_number` leaves out of it, if
  // anything.
  void Note(int page_number, const std::string& path, POINT image, POINT area);

  bool empty() const { return m_cut == 0; }
  // The width of the widest image, and the height of the tallest: what a page must hold.
  POINT largest() const { return m_largest; }

  // One more line: the choice that would hold every image whole, or why none would.
  void Advise(const std::string& choice) const;
  void AdviseNone(const std::string& why) const;

 private:
  const char* Them() const { return m_images > 1 ? "every image" : "it"; }

  POINT m_largest{0, 0};
  int m_images = 0;
  int m_cut = 0;
};

}  // namespace kvcg::tools
