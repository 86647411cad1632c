// Draws on a white RGB picture.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "tools/printer/image.h"

namespace kvcg::tools {

// Red, green and blue from 0 to 1.
using Color = std::array<double, 3>;

inline constexpr Color kWhite{1, 1, 1};
inline constexpr Color kBlack{0, 0, 0};

// `share` is the part of `to`, and is kept between 0 and 1.
Color Mix(const Color& from, const Color& to, double share);

struct Box {
  int x;
  int y;
  int width;
  int height;
};

class Canvas {
 public:
  Canvas(int width, int height) : m_image(Image::Filled(width, height, 3, 0xFF)) {}

  const Image& image() const { return m_image; }

  // `shade` gets the place of each pixel's centre in the box, from 0 to 1 across and down.
  void Paint(const Box& box, const std::function<Color(double u, double v)>& shade);
  void Fill(const Box& box, const Color& color);

  // Capitals, as a pen plotter draws them, with their top left corner at (x, y). Whatever has no
  // letter is a blank.
  void Write(std::string_view text, int x, int y, int height, const Color& color);

 private:
  struct Point {
    double x;
    double y;
  };

  void Stroke(Point from, Point to, double radius, const Color& color);
  void Blend(int x, int y, const Color& color, double cover);

  Image m_image;
};

}  // namespace kvcg::tools
