// Whatever lies at a log's path, and however full its disk is, a job prints as it always does.
#include <sys/stat.h>
#include <unistd.h>

#include "platform/job_log.h"
#include "tests/failures/small_job.h"
#include "tests/support/private_logs.h"

namespace kvcg::test {
namespace {

namespace fs = std::filesystem;

class LogPaths : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(job.Print().code, 0);
    whole = job.stream();
  }

  bool PrintsWhole(const Fault& fault = {}) {
    return job.Print(fault).code == 0 && job.stream() == whole;
  }

  // Its many bands fill more of each log than a pipe holds.
  SmallJob job{{.name = "FrontEnd", .sample = kLosslessSample, .gray = true}, {8, 200}};
  std::vector<uint8_t> whole;
};

TEST_F(LogPaths, PlantedFilesAreLeftAlone) {
  constexpr int kJobLogNames = 100;
  constexpr struct {
    const char* name;
    int (*plant)(const char* victim, const char* log);
  } kPlants[] = {
      {"symbolic link", symlink},
      {"hard link", link},
      {"link to nothing", [](const char*, const char* log) { return symlink("nothing", log); }},
      {"FIFO", [](const char*, const char* log) { return mkfifo(log, 0600); }},
      {"directory", [](const char*, const char* log) { return mkdir(log, 0700); }},
  };
  for (const auto& [name, plant] : kPlants) {
    const PrivateLogs logs;
    const std::string victim = logs.Write("victim", AsBytes("precious"));
    ASSERT_EQ(plant(victim.c_str(), (logs / "Ondel.txt").c_str()), 0);
    // With every name taken, the job log has to try the last.
    fs::create_directory(logs / "kvhrlog");
    for (int i = 0; i < kJobLogNames; ++i) {
      ASSERT_EQ(plant(victim.c_str(), CISVLog::GenerateFilePath().data()), 0);
    }

    EXPECT_TRUE(PrintsWhole()) << name;
    EXPECT_EQ(ReadText(victim), "precious") << name;
    EXPECT_FALSE(fs::exists(logs / "nothing") || fs::exists(logs / "kvhrlog/nothing")) << name;
  }
}

// The job log's folder lies where anyone may have made it. A link there is taken for no folder,
// so that no file appears where it points; the same folder as a directory gets the log.
TEST_F(LogPaths, ALinkedLogFolderGetsNoLog) {
  const PrivateLogs logs;
  fs::create_directory(logs / "elsewhere");
  fs::create_directory_symlink("elsewhere", logs / "kvhrlog");
  EXPECT_TRUE(PrintsWhole());
  EXPECT_TRUE(fs::is_empty(logs / "elsewhere"));
  EXPECT_NE(logs.DebugLog().find("DestroyJob"), std::string::npos);

  fs::remove(logs / "kvhrlog");
  fs::rename(logs / "elsewhere", logs / "kvhrlog");
  EXPECT_TRUE(PrintsWhole());
  EXPECT_FALSE(fs::is_empty(logs / "kvhrlog"));
}

TEST_F(LogPaths, AFullDiskLosesOnlyLogEntries) {
  for (const int writes_that_fit : {0, 1, 2, 50}) {
    const PrivateLogs logs;
    fs::create_directory(logs / "kvhrlog");
    EXPECT_TRUE(PrintsWhole({Service::kDisk, writes_that_fit, /*lasting=*/true}));
    EXPECT_EQ(logs.DebugLog().find("DestroyJob"), std::string::npos) << "the disk was not full";
  }
}

}  // namespace
}  // namespace kvcg::test
