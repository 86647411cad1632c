// A damaged resource file, or a damaged block in it, ends the job before anything prints from it.
#include <gmock/gmock.h>

#include "tests/support/explore.h"
#include "tests/support/sample_job.h"
#include "tools/resource/sample_weave.h"
#include "tools/resource/weave_blocks.h"

namespace kvcg {
namespace {

using test::SampleJob;
using tools::Block;
using tools::PrinterLanguage;
using tools::ResourceWriter;

constexpr POINT kArea = {64, 48};
constexpr PrinterLanguage kLanguages[] = {PrinterLanguage::kLanguage2, PrinterLanguage::kLanguage3,
                                          PrinterLanguage::kPage};

Block Cut(Block block, size_t length) {
  block.resize(length);
  return block;
}

// The code of the first call of a one-page job that failed, or 0, and what it printed.
ERR_CODE FirstFailure(const std::string& path, PrinterLanguage language,
                      std::vector<uint8_t>* printed = nullptr) {
  const tools::CoreRecords records = tools::MakeCoreRecords(language, kArea);
  std::vector<uint8_t> output;
  tools::CoreJob job(path, [&](Bytes bytes) {
    output.insert(output.end(), bytes.begin(), bytes.end());
    return true;
  });
  const ERR_CODE code = [&] {
    if (const ERR_CODE code = job.Start(records.job)) return code;
    if (const ERR_CODE code = job.StartPage(records.page)) return code;
    tools::Image image = test::NoiseImage(kArea.x, kArea.y, 3);
    if (const ERR_CODE code = job.PrintBand(image.pixels, image.width, 0, image.height)) {
      return code;
    }
    if (const ERR_CODE code = job.EndPage()) return code;
    return job.End();
  }();
  if (printed != nullptr) *printed = std::move(output);
  return code;
}

ERR_CODE FirstFailure(const ResourceWriter& resources, PrinterLanguage language) {
  const test::SampleFile file(resources);
  return FirstFailure(file.path(), language);
}

const Block& Entry(const ResourceWriter& resources, uint16_t type, uint16_t id) {
  return resources.entries().at({type, id});
}

// The weave container's header keeps the four bytes of its content's size out of order.
constexpr size_t kContainerSizeBytes[] = {6, 8, 5, 7};

uint32_t StatedSize(const Block& container) {
  uint32_t size = 0;
  for (int byte = 0; byte < 4; ++byte)
    size |= uint32_t{container[kContainerSizeBytes[byte]]} << 8 * byte;
  return size;
}

Block Stating(Block container, uint32_t size) {
  for (int byte = 0; byte < 4; ++byte)
    container[kContainerSizeBytes[byte]] = size >> 8 * byte & 0xFF;
  return container;
}

// A packed block's stream length follows its 8-byte magic.
Block WithStreamLength(Block block, uint32_t length) {
  StoreLe<uint32_t>(&block[8], length);
  return block;
}

TEST(DamagedResource, AWeaveResourceThatCannotBeSentEndsTheJobAtItsStart) {
  const ResourceWriter sample = tools::SampleResources(test::kLosslessSample);
  const Block& weave = Entry(sample, ResourceWriter::kWeaveType, 256);
  // Stored plain, it may be cut after any byte, or state another size than its own.
  const Block plain = tools::WriteWeaveResource(tools::SampleWeaveModel());
  Block misstated = plain;
  misstated[6] ^= 1;
  for (const PrinterLanguage language : kLanguages) {
    SCOPED_TRACE(static_cast<int>(language));
    ASSERT_EQ(FirstFailure(sample, language), 0);
    ResourceWriter unpacked = sample;
    unpacked.Add(ResourceWriter::kWeaveType, 256, plain);
    ASSERT_EQ(FirstFailure(unpacked, language), 0);
    // A size of 0 states none: the resource is as long as its entry.
    unpacked.Add(ResourceWriter::kWeaveType, 256, Stating(plain, 0));
    ASSERT_EQ(FirstFailure(unpacked, language), 0);
    // Cut short, or too long for the command that carries it. A packed one that states a smaller
    // size unpacks whole, to an image that ends before its last tables.
    const uint32_t stated = StatedSize(weave);
    for (const Block& damaged :
         {Cut(weave, 100), Cut(weave, weave.size() - 1), Cut(weave, 10),
          Cut(plain, plain.size() - 1), Cut(plain, 12), Cut(Stating(plain, 0), 12), misstated,
          Stating(weave, stated - 1), Stating(weave, stated / 2), Stating(weave, 3)}) {
      ResourceWriter resources = sample;
      resources.Add(ResourceWriter::kWeaveType, 256, damaged);
      SampleJob job(resources);
      EXPECT_NE(job.Start(tools::MakeCoreRecords(language, kArea).job), 0) << damaged.size();
      EXPECT_TRUE(job.output.empty());
    }
    ResourceWriter resources = sample;
    Block grown = weave;
    grown.resize(1000000);
    resources.Add(ResourceWriter::kWeaveType, 256, grown);
    SampleJob job(resources);
    EXPECT_EQ(job.Start(tools::MakeCoreRecords(language, kArea).job), 1004);
    EXPECT_TRUE(job.output.empty());
  }
}

// Only a block that is absent lets the job fall back to another document type: not one that does
// not unpack, nor one whose stream is read short and unpacks to a table that the engine refuses.
TEST(DamagedResource, APresentBlockThatIsRefusedIsNoMissingOne) {
  const ResourceWriter sample = tools::SampleResources(test::kLosslessSample);
  const Block& lut = Entry(sample, ResourceWriter::kEngineType, 110);
  const uint32_t stream = LoadLe<uint32_t>(&lut[8]);
  ASSERT_EQ(stream + 12, lut.size());
  for (const PrinterLanguage language :
       {PrinterLanguage::kLanguage2, PrinterLanguage::kLanguage3}) {
    SCOPED_TRACE(static_cast<int>(language));
    for (const Block& damaged :
         {Cut(lut, lut.size() / 2), Cut(lut, lut.size() - 1), WithStreamLength(lut, stream - 62),
          WithStreamLength(lut, stream - 1), WithStreamLength(lut, stream - 100)}) {
      ResourceWriter resources = sample;
      resources.AddEngineBlock(10, damaged);
      EXPECT_EQ(FirstFailure(resources, language), 1004)
          << damaged.size() << " bytes, stream of " << LoadLe<uint32_t>(&damaged[8]);
    }
  }
}

TEST(DamagedResource, AFileThatEndsInsideAnEntryIsRefusedOnEveryLanguage) {
  const ResourceWriter sample = tools::SampleResources(test::kLosslessSample);
  const Block file = sample.Finish();
  test::ScratchDirectory directory;
  for (const PrinterLanguage language : {PrinterLanguage::kLanguage2, PrinterLanguage::kLanguage3,
                                         PrinterLanguage::kPage, PrinterLanguage::kRaster}) {
    for (const size_t length : {file.size() - 5, file.size() / 2}) {
      tools::CoreJob job(directory.Write("cut.res", Cut(file, length)), [](auto) { return true; });
      testing::internal::CaptureStderr();
      EXPECT_EQ(job.Start(tools::MakeCoreRecords(language, kArea).job), 1004) << length;
      testing::internal::GetCapturedStderr();
    }
  }
}

}  // namespace
}  // namespace kvcg
