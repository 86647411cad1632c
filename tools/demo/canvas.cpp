/*
 * Draws boxes and pen strokes into an RGB image, pixel by pixel. Fill goes through Paint, and
 * Write turns letters into calls of Stroke; both ways end in Blend, the one place that changes the
 * image's bytes. Coordinates are pixels from the top left, and what falls outside the picture is
 * dropped in Blend, so callers need not clip.
 */
#include "tools/demo/canvas.h"

#include <algorithm>
#include <cmath>

namespace kvcg::tools {
namespace {

constexpr int kLetterHeight = 6;
constexpr int kLetterAdvance = 6;

// A to Z. Each pair of digits is a point, 0 to 4 across and 0 to 6 down; a blank lifts the pen.
// clang-format off
constexpr std::string_view kLetters[] = {
    "062046 1434",      "06003041423303 3344453606", "4130100105163645",    "06003041453606",
    "40000646 0333",    "400006 0333",               "41301001051636454323", "0006 4046 0343",
    "1030 2026 1636",   "4045361605",                "0006 401346 0313",    "000646",
    "0600234046",       "06004640",                  "100105163645413010",  "06003041423303",
    "100105163645413010 2446", "06003041423303 2346", "413010010213334445361605", "0040 2026",
    "000516364540",     "002640",                    "0016233640",          "0046 4006",
    "002340 2326",      "00400646"};
// clang-format on

}  // namespace

Color Mix(const Color& from, const Color& to, double share) {
  Color mixed;
  for (size_t c = 0; c < mixed.size(); ++c) {
    // Callers pass a signed distance in pixels as the share, so the clamp gives solid colour
    // inside, none outside and an edge one pixel wide.
    mixed[c] = std::lerp(from[c], to[c], std::clamp(share, 0.0, 1.0));
  }
  return mixed;
}

void Canvas::Paint(const Box& box, const std::function<Color(double, double)>& shade) {
  for (int y = 0; y < box.height; ++y) {
    for (int x = 0; x < box.width; ++x) {
      Blend(box.x + x, box.y + y, shade((x + 0.5) / box.width, (y + 0.5) / box.height), 1);
    }
  }
}

void Canvas::Fill(const Box& box, const Color& color) {
  Paint(box, [&](double, double) { return color; });
}

void Canvas::Write(std::string_view text, int x, int y, int height, const Color& color) {
  const double unit = static_cast<double>(height) / kLetterHeight;
  for (size_t place = 0; place < text.size(); ++place) {
    if (text[place] < 'A' || text[place] > 'Z') continue;
    const std::string_view path = kLetters[text[place] - 'A'];
    const auto point = [&](size_t i) {
      return Point{x + unit * (place * kLetterAdvance + path[i] - '0'),
                   y + unit * (path[i + 1] - '0')};
    };
    // In "0006 4046 0343" the point 06 is followed by a blank, so the extra step moves on to 40
    // without a line between them.
    for (size_t i = 0; i + 2 < path.size(); i += 2) {
      if (path[i + 2] == ' ') {
        ++i;
      } else {
        Stroke(point(i), point(i + 2), 0.4 * unit, color);
      }
    }
  }
}

void Canvas::Stroke(Point from, Point to, double radius, const Color& color) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double reach = radius + 1;
  for (int y = std::min(from.y, to.y) - reach; y < std::max(from.y, to.y) + reach; ++y) {
    for (int x = std::min(from.x, to.x) - reach; x < std::max(from.x, to.x) + reach; ++x) {
      const double px = x + 0.5 - from.x, py = y + 0.5 - from.y;
      const double along = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      Blend(x, y, color, radius + 0.5 - std::hypot(px - along * dx, py - along * dy));
    }
  }
}

void Canvas::Blend(int x, int y, const Color& color, double cover) {
  if (x < 0 || y < 0 || x >= m_image.width || y >= m_image.height) return;
  uint8_t* pixel = &m_image.Row(y)[3 * x];
  const Color mixed = Mix({pixel[0] / 255.0, pixel[1] / 255.0, pixel[2] / 255.0}, color, cover);
  for (size_t c = 0; c < mixed.size(); ++c) pixel[c] = std::lround(255 * mixed[c]);
}

}  // namespace kvcg::tools
