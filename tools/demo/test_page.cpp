/*
 * Builds the demo page on one canvas: corner marks, a heading, then a stack of sections, each
 * drawn into its box by a function from a table. The helpers supply colours, split boxes into
 * cells and paint discs. Many shapes are formulas worked out at pixel centres, which hand signed
 * pixel distances to Mix as shares to get edges one pixel wide.
 */
#include "tools/demo/test_page.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/demo/canvas.h"

namespace kvcg::tools {
namespace {

constexpr int kPageWidth = 2410;
constexpr int kPageHeight = 3438;
constexpr int kMargin = 131;
constexpr int kWidth = kPageWidth - 2 * kMargin;
constexpr int kGap = 12;
constexpr double kTurn = 2 * std::numbers::pi;

constexpr Color kNight{0.08, 0.11, 0.25};
constexpr Color kSlate{0.42, 0.45, 0.52};
constexpr Color kInks[] = {{0, 1, 1}, {1, 0, 1}, {1, 1, 0}, kBlack};

// The pure colour at a part of the way round from red to red.
Color Hue(double turns) {
  // Full within a sixth of a turn of the peak and gone a third away. At 1/6 red and green are both
  // 1 and blue is 0, which gives yellow.
  const auto part = [&](double peak) {
    return std::clamp(2 - 6 * std::abs(std::remainder(turns - peak, 1)), 0.0, 1.0);
  };
  return {part(0), part(1.0 / 3), part(2.0 / 3)};
}

// Runs evenly through the stops as `place` goes from 0 to 1.
Color Gradient(std::initializer_list<Color> stops, double place) {
  const double scaled = std::clamp(place, 0.0, 1.0) * (stops.size() - 1);
  // Place 1 would select the last stop, which has no successor, so the index is held one lower.
  // Three stops at 0.75 give 1.5, halfway from the second to the third. At least two stops are
  // needed.
  const size_t stop = std::min<size_t>(scaled, stops.size() - 2);
  return Mix(stops.begin()[stop], stops.begin()[stop + 1], scaled - stop);
}

// One of the equal cells that `box` is cut into.
Box Cell(const Box& box, int column, int columns, int row, int rows, int gap = kGap) {
  // Adding one gap to the size lets the last cell end exactly at the box's edge. A width of 372 in
  // 4 columns gives a pitch of 384 / 4 = 96 and cells 84 wide.
  const auto edge = [&](int size, int i, int count) { return (size + gap) * i / count; };
  const int x = edge(box.width, column, columns), y = edge(box.height, row, rows);
  return {box.x + x, box.y + y, edge(box.width, column + 1, columns) - gap - x,
          edge(box.height, row + 1, rows) - gap - y};
}

// `shade` gets the distance from the centre, 1 at the rim, and the direction in turns.
template <class Shade>
void PaintDisc(Canvas& canvas, const Box& box, Shade shade) {
  canvas.Paint(box, [&](double u, double v) {
    const double radius = 2 * std::hypot(u - 0.5, v - 0.5);
    // Turns run from -0.5 to 0.5, with 0 straight up and 0.25 to the right.
    const Color inside = shade(radius, std::atan2(u - 0.5, 0.5 - v) / kTurn);
    return Mix(kWhite, inside, (1 - radius) * box.width / 2);
  });
}

void DrawHeading(Canvas& canvas, int y) {
  constexpr int kHeight = 120;
  canvas.Write("KVCG", kMargin + 8, y, kHeight, kNight);
  // Starting 64 lower makes both texts end level: 120 plus a pen radius of 8, and 64 + 60 plus a
  // radius of 4, are both 128.
  canvas.Write("TEST PAGE", kMargin + 550, y + kHeight / 2 + 4, kHeight / 2, kSlate);
  const Box dots{kMargin + kWidth - 372, y + 40, 372, 84};
  for (int i = 0; i < std::ssize(kInks); ++i) {
    PaintDisc(canvas, Cell(dots, i, std::size(kInks), 0, 1),
              [&](double, double) { return kInks[i]; });
  }
}

// The height of a mountain range above its foot line: ever smaller, sharp-crested waves.
double Crest(double x, int range) {
  double height = 0;
  // Five waves: 1, 2.13, 4.54, 9.66 and 20.58. Each adds from 0 to 1 / wave, with a sharp peak
  // where its sine crosses 0.
  for (double wave = 1; wave < 40; wave *= 2.13) {
    height += (1 - std::abs(std::sin((1.7 + 0.1 * range) * wave * x + 2.4 * range + wave))) / wave;
  }
  return height;
}

void DrawLandscape(Canvas& canvas, const Box& box) {
  constexpr int kRanges = 5;
  constexpr Color kHaze{0.98, 0.62, 0.45}, kSun{1, 0.97, 0.80};
  const double aspect = static_cast<double>(box.width) / box.height;
  std::vector<std::array<double, kRanges>> crests(box.width);
  for (int x = 0; x < box.width; ++x) {
    for (int range = 0; range < kRanges; ++range) {
      // A crest depends on the column alone, so it is worked out here once instead of for every
      // pixel. It is measured down from the box's top, hence the minus.
      crests[x][range] = 0.66 + 0.085 * range - 0.12 * Crest(aspect * x / box.width, range);
    }
  }

  canvas.Paint(box, [&](double u, double v) {
    Color color = Gradient(
        {{0.10, 0.20, 0.48}, {0.42, 0.33, 0.62}, {0.93, 0.48, 0.47}, {1, 0.80, 0.42}}, v / 0.6);
    const double from_sun = std::hypot((u - 0.68) * aspect, v - 0.42) - 0.13;
    color = Mix(color, kSun, 0.55 * std::exp(-7 * from_sun));
    color = Mix(color, kSun, -from_sun * box.height);
    // From the farthest range to the nearest, so that nearer rock covers what is behind it. Above
    // a crest the depth is negative and nothing is painted.
    for (int range = 0; range < kRanges; ++range) {
      const double depth = v - crests[u * box.width][range];
      const double nearness = range / (kRanges - 1.0);
      const Color rock = Gradient({{0.72, 0.40, 0.50}, {0.30, 0.22, 0.45}, kNight}, nearness);
      color = Mix(color, Mix(rock, kHaze, depth * 2 * (1 - nearness)), depth * box.height);
    }
    return color;
  });
}

void DrawRamps(Canvas& canvas, const Box& box) {
  constexpr int kHues = 6, kRows = kHues + 2, kSteps = 21;
  for (int row = 0; row < kRows; ++row) {
    canvas.Paint(Cell(box, 0, 1, row, kRows), [&](double u, double) {
      if (row < kHues) return Gradient({kWhite, Hue(1.0 * row / kHues), kBlack}, u);
      return Mix(kWhite, kBlack, row == kHues ? u : std::floor(u * kSteps) / (kSteps - 1));
    });
  }
}

void DrawPatches(Canvas& canvas, const Box& box) {
  constexpr int kColumns = 18, kRows = 4;
  for (int column = 0; column < kColumns; ++column) {
    const Color pure = Hue(1.0 * column / kColumns);
    const Color shades[kRows] = {Mix(pure, kWhite, 0.7), pure, Mix(pure, kSlate, 0.55),
                                 Mix(pure, kBlack, 0.55)};
    for (int row = 0; row < kRows; ++row) {
      canvas.Fill(Cell(box, column, kColumns, row, kRows), shades[row]);
    }
  }
}

// Lines of one to four pixels, upright above and level below.
void DrawGratings(Canvas& canvas, const Box& box) {
  constexpr int kWidest = 4;
  for (int line = 1; line <= kWidest; ++line) {
    for (const int level : {0, 1}) {
      const Box cell = Cell(box, line - 1, kWidest, level, 2);
      canvas.Paint(cell, [&](double u, double v) {
        const int place = level ? v * cell.height : u * cell.width;
        return place % (4 * line) < line ? kBlack : kWhite;
      });
    }
  }
}

void DrawFineLines(Canvas& canvas, const Box& box) {
  constexpr int kSpokes = 48, kRings = 40, kRingStep = 12;
  const auto square = [&](int column) { return Cell(box, column, 4, 0, 1, 60); };
  // Black where the wave is above 0, with edges one pixel wide.
  const auto stripes = [](double waves, double pixels_per_wave) {
    // At a crossing the sine changes by kTurn / pixels_per_wave per pixel, so the scaling makes
    // the cover change by 1 per pixel. Waves narrower than about 3 pixels fade towards grey.
    return Mix(kWhite, kBlack, 0.5 + std::sin(waves * kTurn) * pixels_per_wave / kTurn);
  };
  const double rim = box.height / 2.0;
  DrawGratings(canvas, square(0));
  PaintDisc(canvas, square(1), [&](double radius, double turns) {
    return stripes(kSpokes * turns, kTurn * radius * rim / kSpokes);
  });
  PaintDisc(canvas, square(2), [&](double radius, double) {
    // The wave count grows with the square of the radius, so rings narrow outwards, to 246 / 41 =
    // 6 pixels a wave at the rim. The 1 avoids dividing by zero at the centre.
    return stripes(kRings * radius * radius / 2, rim / (kRings * radius + 1));
  });
  PaintDisc(canvas, square(3), [&](double radius, double turns) {
    const double from_line = std::abs(std::remainder(radius * rim, kRingStep));
    return Mix(Hue(turns), kWhite, from_line - 4 * radius);
  });
}

// They show at a glance whether the whole print area has arrived.
void DrawCornerMarks(Canvas& canvas) {
  constexpr int kArm = 60, kLine = 3;
  for (const int right : {0, 1}) {
    for (const int bottom : {0, 1}) {
      for (const auto& [width, height] : {std::pair{kArm, kLine}, std::pair{kLine, kArm}}) {
        canvas.Fill({right * (kPageWidth - width), bottom * (kPageHeight - height), width, height},
                    kBlack);
      }
    }
  }
}

}  // namespace

Image TestPage() {
  constexpr struct {
    const char* caption;
    int height;
    void (*draw)(Canvas&, const Box&);
  } kSections[] = {
      {"", 1020, DrawLandscape},
      {"RAMPS", 548, DrawRamps},
      {"PATCHES", 468, DrawPatches},
      {"FINE LINES", 492, DrawFineLines},
  };
  // The stack starts at row 331 and ends at 331 + 2528 + 3 * 140 = 3279, above the lower margin at
  // 3307. Taller sections have only those 28 rows to grow into.
  constexpr int kCaptionHeight = 30, kBetweenSections = 140;

  Canvas canvas(kPageWidth, kPageHeight);
  DrawCornerMarks(canvas);
  DrawHeading(canvas, kMargin);
  int y = kMargin + 200;
  for (const auto& section : kSections) {
    canvas.Write(section.caption, kMargin + 2, y - 2 * kCaptionHeight, kCaptionHeight, kSlate);
    section.draw(canvas, {kMargin, y, kWidth, section.height});
    y += section.height + kBetweenSections;
  }
  return canvas.image();
}

}  // namespace kvcg::tools
