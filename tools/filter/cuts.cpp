/*
 * Reports on standard error how much of each image its page cuts off, and keeps running totals.
 * Every image must have gone through Note before Advise or AdviseNone, which word their line by
 * the number seen.
 */
#include "tools/filter/cuts.h"

#include <algorithm>
#include <cstdio>

namespace kvcg::tools {
namespace {

std::string Size(POINT size) { return std::to_string(size.x) + " x " + std::to_string(size.y); }

std::string Count(int count, const char* thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

}  // namespace

void Cuts::Note(int page_number, const std::string& path, POINT image, POINT area) {
  // Width and height are kept apart and taken before the early return, so images that fit count
  // too: 3000 x 100 and 100 x 4000 give 3000 x 4000.
  m_largest = {std::max(m_largest.x, image.x), std::max(m_largest.y, image.y)};
  ++m_images;
  // Never below 0: an image 2400 wide on an area of 2410 loses 0 columns.
  const int columns = image.x - std::min(image.x, area.x);
  const int rows = image.y - std::min(image.y, area.y);
  if (columns == 0 && rows == 0) return;
  ++m_cut;

  std::string left_out;
  if (columns > 0) left_out = Count(columns, "column") + " at the right";
  if (columns > 0 && rows > 0) left_out += " and ";
  if (rows > 0) left_out += Count(rows, "row") + " at the foot";
  const std::string name = path == "-" ? "standard input" : path;
  std::fprintf(stderr, "kvcg-filter: page %d prints %s pixels, so %s of %s (%s) %s left out\n",
               page_number, Size(area).c_str(), left_out.c_str(), name.c_str(), Size(image).c_str(),
               columns + rows > 1 ? "are" : "is");
}

void Cuts::Advise(const std::string& choice) const {
  std::fprintf(stderr, "kvcg-filter: %s would hold %s whole\n", choice.c_str(), Them());
}

void Cuts::AdviseNone(const std::string& why) const {
  std::fprintf(stderr, "kvcg-filter: no page holds %s whole: %s\n", Them(), why.c_str());
}

}  // namespace kvcg::tools
