/*
 * Runs pages through the driver and works out which dots they should leave on the paper.
 * PrintsPage does a whole round: it starts a page, draws random lines in uneven pieces, ends the
 * page and compares the dots wanted by DotsOf with those that PrintWithHeads makes of the sent
 * commands. The methods share print_data and the ink list, so a test that changes these must do so
 * before the job starts.
 */
#include "tests/weave/host_job.h"

#include <algorithm>

#include "tools/printer/dot_page.h"

namespace kvcg::test {

// The model must have a unit with at least one paper source, as the first of each is used. The
// values set here are those of a small valid job, which tests then change.
HostJob::HostJob(const tools::WeaveModel& model, int length)
    : TestPlatform(model), WeaveJob(static_cast<TestPlatform&>(*this)), m_model(model) {
  inks = {0, 1};
  identifier.paper_source = model.units[0].sources[0].source;
  print_data = {.h_size = 5, .length = length, .ink = 2};
  option.instruction = 0;
}

// Goes past the C interface, so tests can reach methods that it lacks and see thrown codes. The
// reference holds until the next call, which replaces the driver.
weave::HostDriver& HostJob::StartDriver(bool takes_passes_back) {
  const weave::JobSetup setup{identifier.unit, identifier.paper_source,
                              weave::InterfaceVersion(identifier.major, identifier.minor),
                              print_data, option};
  m_driver = weave::HostDriver::ICM_StartJob(m_platform, setup, takes_passes_back);
  return *m_driver;
}

Lines HostJob::RandomLines(Random& random, int count) const {
  const int width = print_data.h_size;
  Lines lines(count, tools::Block(print_data.ink * width));
  int blank_lines = 0;
  for (tools::Block& line : lines) {
    // About one line in 40 starts a run of 1 to 12 blank lines, long enough at times to leave
    // whole passes blank.
    if (random.OneIn(40)) blank_lines = random.Between(1, 12);
    if (blank_lines-- > 0) continue;
    for (int plane = 0; plane < print_data.ink; ++plane) {
      const int first = random.Between(0, width - 1);
      // Half of the planes have noise up to their right edge. The size never exceeds width -
      // first, so it cannot run into the next plane, and it may be 0.
      const int size = random.OneIn(2) ? width - first : random.Between(0, width - first);
      std::ranges::copy(random.Noise(size), line.begin() + plane * width + first);
    }
  }
  return lines;
}

// Rasters count from first, so with 7 and 61 the caller's raster 7 becomes 0 and 60 is the last.
// Dots of size 0 are left out, as blank paper has no entry.
Dots HostJob::DotsOf(const Lines& lines, int left_offset, int first, int end) const {
  Dots dots;
  tools::DotBlock planes{
      .bits = m_model.units[0].bits_per_dot, .line_bytes = print_data.h_size, .packed = {}};
  for (int raster = first; raster < std::min<int>(end, lines.size()); ++raster) {
    planes.packed = lines[raster];
    for (size_t entry = 0; entry < m_model.table.inks.size(); ++entry) {
      // An ink of the model that the job does not send has no plane, gets a negative index and
      // adds no dots.
      const int plane = weave::IndexOf(inks, m_model.table.inks[entry]);
      for (int x = 0; plane >= 0 && x < planes.width(); ++x) {
        const int size = planes.Dot(x, plane);
        if (size != 0) dots[{m_model.table.colors[entry], raster - first, left_offset + x}] = size;
      }
    }
  }
  return dots;
}

void HostJob::DrawInPieces(const Lines& lines, Random& random) {
  const auto is_blank = [](const tools::Block& line) { return std::ranges::max(line) == 0; };
  const int width = print_data.h_size;
  const int stride = width + plane_padding;
  for (size_t raster = 0, count = 0; raster < lines.size(); raster += count) {
    count = std::min<size_t>(random.Between(1, random.OneIn(4) ? 60 : 5), lines.size() - raster);
    const auto block = std::span(lines).subspan(raster, count);
    // Blank pieces are mostly not sent, which the driver must take as blank paper.
    if (std::ranges::all_of(block, is_blank) && !(careless_blanks && random.OneIn(2))) continue;
    if (!careless_blanks && plane_padding == 0) {
      ASSERT_EQ(Draw(raster, block), 0);
      continue;
    }
    // The bytes between the planes are not zero, so a driver that reads beyond a plane's width
    // prints dots that nobody expects. With a width of 5 and a padding of 3, the second plane
    // starts at byte 8.
    Lines spread(count, tools::Block(print_data.ink * stride, 0xA5));
    std::vector<const uint8_t*> pointers;
    for (size_t i = 0; i < count; ++i) {
      for (int plane = 0; plane < print_data.ink; ++plane) {
        std::copy_n(block[i].begin() + plane * width, width, spread[i].begin() + plane * stride);
      }
      pointers.push_back(careless_blanks && is_blank(block[i]) ? nullptr : spread[i].data());
    }
    const IRACS_RASTERDATA data{pointers.data(), stride, static_cast<int32_t>(count),
                                static_cast<int32_t>(raster)};
    ASSERT_EQ(IRAC_DrawData(instance, &data), 0);
  }
}

testing::AssertionResult HostJob::HasPrinted(const Dots& expected) {
  Dots printed;
  try {
    printed = PrintWithHeads(m_model, TakeSent());
  } catch (const std::runtime_error& error) {
    return testing::AssertionFailure() << error.what();
  }
  // Both maps are sorted by colour, raster and column, so this finds the first difference in that
  // order. They are equal only if both ends are reached.
  const auto [wanted, found] = std::ranges::mismatch(expected, printed);
  if (wanted == expected.end() && found == printed.end()) return testing::AssertionSuccess();
  const auto describe = [](const Dots& dots, Dots::const_iterator dot) {
    return dot == dots.end() ? "nothing" : testing::PrintToString(*dot);
  };
  return testing::AssertionFailure()
         << "expected " << describe(expected, wanted) << ", printed " << describe(printed, found);
}

testing::AssertionResult HostJob::PrintsPage(Random& random, int left_offset) {
  if (const uint32_t code = StartPage(left_offset)) return testing::AssertionFailure() << code;
  // A page_length of 0 keeps the job's length. Another must be set before the first lines, as it
  // is refused once a pass is out.
  if (page_length != 0) {
    if (const uint32_t code = Set(IRACD_SET_VALUE_LENGTH, uint32_t(page_length))) {
      return testing::AssertionFailure() << "length " << page_length << ": " << code;
    }
  }
  const Lines lines = RandomLines(random, page_length != 0 ? page_length : print_data.length);
  DrawInPieces(lines, random);
  if (const uint32_t code = EndPage()) return testing::AssertionFailure() << code;
  return HasPrinted(DotsOf(lines, left_offset))
         << " (length " << lines.size() << ", left offset " << left_offset << ")";
}

}  // namespace kvcg::test
