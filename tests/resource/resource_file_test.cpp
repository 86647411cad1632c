#include "resource/resource_file.h"

#include <gtest/gtest.h>

#include "platform/block_length.h"
#include "resource/resource_access.h"
#include "tests/support/data.h"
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

TEST(ResourceFile, ReportsWhatItCannotRead) {
  const ScratchDirectory files;
  tools::ResourceWriter writer;
  writer.Add(2000, 100, Hex("'12345678'"));
  tools::Block file = writer.Finish();
  StoreLe<uint32_t>(&file[32], 2000000000);

  testing::internal::CaptureStderr();
  EXPECT_EQ(kvs_resLoadFile(files.Write("a.res", file).c_str()), 0);
  EXPECT_FALSE(Resource(100, 2000));
  EXPECT_EQ(kvs_resLoadFile("/missing"), -1);
  EXPECT_FALSE(Resource(100, 2000));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "RES MGR : FR - Could not read 2000000000 bytes (8 bytes read) [2000], [100]\n"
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
