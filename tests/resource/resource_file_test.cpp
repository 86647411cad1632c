#include "resource/resource_file.h"

#include <gmock/gmock.h>
#include <sys/resource.h>

#include <filesystem>

#include "platform/block_length.h"
#include "resource/resource_access.h"
#include "tests/support/data.h"
#include "tests/support/explore.h"
#include "tests/support/scratch.h"
#include "tools/resource/resource_writer.h"

namespace kvcg::test {
namespace {

TEST(ResourceFile, FindsEntriesByTypeAndId) {
  const ScratchDirectory files;
  tools::ResourceWriter writer;
  writer.Add(2000, 100, Hex("'fives'"));
  writer.Add(3000, 40000, Hex("'high id'"));
  writer.Add(4000, 256, Hex("'weave'"));
  ASSERT_EQ(kvs_resLoadFile(files.Write("a.res", writer.Finish()).c_str()), 0);
  EXPECT_EQ(AsText(Resource(100, 2000).bytes()), "fives");
  EXPECT_EQ(AsText(Resource(40000, 3000).bytes()), "high id");
  EXPECT_FALSE(Resource(100, 3000));

  // Language 3 fetches the weave resource although it has no weave engine.
  const CRscDLL access("a.res");
  void* copy = access.GetIracResource(256, 4000, nullptr, false);
  EXPECT_EQ(AsText(LentBlock(copy)), "weave");
  access.FreeIracResource(copy);

  // `access` holds the first file open, but the path decides.
  tools::ResourceWriter second;
  second.Add(2000, 101, Hex("'other'"));
  ASSERT_EQ(kvs_resLoadFile(files.Write("b.res", second.Finish()).c_str()), 0);
  EXPECT_FALSE(Resource(100, 2000));
  EXPECT_EQ(AsText(Resource(101, 2000).bytes()), "other");
}

// A cut, or a size that passes the end, would lose the entries after it: such a file is refused,
// and only one whose entries tile it, but for the last one's fill, is indexed.
TEST(ResourceFile, RefusesAFileThatEndsInsideAnEntry) {
  const ScratchDirectory files;
  tools::ResourceWriter writer;
  writer.Add(2000, 100, Hex("'12345'"));
  writer.Add(2000, 101, Hex("'abcde'"));
  const tools::Block file = writer.Finish();
  ASSERT_EQ(file.size(), 32u + 2 * (32 + 5 + 3));
  std::vector<size_t> indexed;
  for (size_t length = 0; length <= file.size(); ++length) {
    const tools::Block cut(file.begin(), file.begin() + length);
    if (kvs_resLoadFile(files.Write("cut.res", cut).c_str()) == 0) indexed.push_back(length);
  }
  EXPECT_THAT(indexed, testing::ElementsAre(32, 69, 70, 71, 72, 109, 110, 111, 112));

  tools::Block grown = writer.Finish();
  StoreLe<uint32_t>(&grown[32], 0x80000000);
  EXPECT_EQ(kvs_resLoadFile(files.Write("a.res", grown).c_str()), -3);
  EXPECT_FALSE(Resource(101, 2000));
}

// A file that changed after it was indexed is read no further than it goes, and a size that it
// cannot hold is refused before anything is allocated for it.
TEST(ResourceFile, ReportsWhatItCannotRead) {
  const ScratchDirectory files;
  tools::ResourceWriter writer;
  writer.Add(2000, 100, Hex("'12345678'"));
  tools::Block file = writer.Finish();
  StoreLe<uint32_t>(&file[32], 0x7FFFFFF0);
  const std::string path = files.Write("a.res", file);
  std::filesystem::resize_file(path, 64 + uint64_t{0x7FFFFFF0});
  ASSERT_EQ(kvs_resLoadFile(path.c_str()), 0);
  std::filesystem::resize_file(path, 72);

  // Under a limit of 1 GiB no block of the claimed size can be had, so the refusal must come first.
  // A sanitizer reserves more than that for itself.
  if (kExploreShare == 1) {
    const auto read_under_limit = [] {
      const rlimit limit{1u << 30, 1u << 30};
      setrlimit(RLIMIT_AS, &limit);
      std::_Exit(Resource(100, 2000) ? 1 : 0);
    };
    EXPECT_EXIT(read_under_limit(), testing::ExitedWithCode(0), "Could not read 2147483632 bytes");
  }
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Resource(100, 2000));
  EXPECT_EQ(kvs_resLoadFile("/missing"), -1);
  EXPECT_FALSE(Resource(100, 2000));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "RES MGR : FR - Could not read 2147483632 bytes (8 bytes read) [2000], [100]\n"
            "RES MGR : Failed to open Res File /missing\n"
            "RES MGR : FR - Failed to open /missing\n");
}

TEST(ResourceFile, IndexesNumberedEntriesOnAnyPathThatFits) {
  const ScratchDirectory files;
  EXPECT_EQ(kvs_resLoadFile(files.Write("empty.res", tools::ResourceWriter().Finish()).c_str()), 0);
  EXPECT_FALSE(Resource(100, 2000));

  // An entry whose type is a name is passed over, and the one after it is still found.
  tools::ResourceWriter writer;
  writer.Add(2000, 100, Hex("'named'"));
  writer.Add(2000, 101, Hex("'numbered'"));
  tools::Block file = writer.Finish();
  StoreLe<uint16_t>(&file[32 + 8], 0);
  const std::string directory = files.path().string() + "/";
  const std::string longest = files.Write(std::string(254 - directory.size(), 'a'), file);
  ASSERT_EQ(longest.size(), 254u);
  EXPECT_EQ(kvs_resLoadFile(longest.c_str()), 0);
  EXPECT_FALSE(Resource(100, 2000));
  EXPECT_EQ(AsText(Resource(101, 2000).bytes()), "numbered");

  // So is one whose id is a name. An empty entry is an empty block.
  tools::ResourceWriter names;
  names.Add(2000, 102, Hex("'named'"));
  names.Add(2000, 103, {});
  tools::Block named = names.Finish();
  StoreLe<uint16_t>(&named[32 + 12], 0);
  ASSERT_EQ(kvs_resLoadFile(files.Write("named.res", named).c_str()), 0);
  EXPECT_FALSE(Resource(102, 2000));
  const auto empty = Resource(103, 2000);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty.bytes().empty());
  ASSERT_EQ(kvs_resLoadFile(longest.c_str()), 0);

  const std::string too_long = files.Write(std::string(255 - directory.size(), 'a'), file);
  testing::internal::CaptureStderr();
  EXPECT_EQ(kvs_resLoadFile(too_long.c_str()), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "RES MGR : Failed to open Res File " + too_long + "\n");
  EXPECT_FALSE(Resource(101, 2000));
}

}  // namespace
}  // namespace kvcg::test
