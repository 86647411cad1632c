// Whole jobs on the sample resource file.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/pictures.h"
#include "tests/support/scratch.h"
#include "tools/filter/core_job.h"
#include "tools/printer/pages.h"
#include "tools/resource/sample.h"

namespace kvcg::test {

// Its strips come back exactly.
inline constexpr tools::SampleOptions kLosslessSample{.encoding = tools::StripEncoding::kRhv2};

class SampleFile {
 public:
  explicit SampleFile(const tools::ResourceWriter& resources) : SampleFile(resources.Finish()) {}
  explicit SampleFile(Bytes file) : m_path(m_directory.Write("sample.res", file)) {}

  const std::string& path() const { return m_path; }

 private:
  ScratchDirectory m_directory;
  std::string m_path;
};

inline tools::Image NoiseImage(int width, int height, int channels, uint32_t seed = 1) {
  Random random(seed);
  return NoisePicture(random, width, height, channels);
}

// The page as far down as its images reach, in RGB where it is grey.
inline tools::Image RenderAsFarAsItReaches(tools::Page page) {
  page.height = 0;
  tools::Image image = Render(page);
  if (image.channels != 1) return image;
  tools::Image rgb = tools::Image::Filled(image.width, image.height, 3, 0);
  for (size_t i = 0; i < rgb.pixels.size(); ++i) rgb.pixels[i] = image.pixels[i / 3];
  return rgb;
}

// The value of one record of the "JX" commands.
inline std::vector<uint8_t> JobRecord(const tools::Stream& stream, int tag) {
  for (const tools::Command& command : stream.All("JX")) {
    for (Bytes rest = command.bytes.subspan(6); !rest.empty(); rest = rest.subspan(2 + rest[1])) {
      if (rest[0] == tag) return ToVector(rest.subspan(2, rest[1]));
    }
  }
  return {};
}

// A core job that keeps what it prints.
class SampleJob : private SampleFile, public tools::CoreJob {
 public:
  explicit SampleJob(
      const tools::ResourceWriter& resources = tools::SampleResources(kLosslessSample))
      : SampleFile(resources), CoreJob(path(), [this](Bytes bytes) {
          if (!jammed) output.insert(output.end(), bytes.begin(), bytes.end());
          return !jammed;
        }) {}

  // One page, as a single band.
  void Print(const HTSTRUCT3& page, tools::Image image) {
    ASSERT_EQ(StartPage(page), 0);
    ASSERT_EQ(PrintBand(image.pixels, image.width, 0, image.height), 0);
    ASSERT_EQ(EndPage(), 0);
  }

  tools::Stream stream() const { return tools::Stream(output); }

  std::vector<uint8_t> output;
  bool jammed = false;
};

}  // namespace kvcg::test
