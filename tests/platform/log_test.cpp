#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tuple>
#include <vector>

#include "platform/job_log.h"
#include "tests/support/private_logs.h"
#include "tests/support/unprivileged.h"

namespace kvcg::test {
namespace {

namespace fs = std::filesystem;
using testing::MatchesRegex;

TEST(DebugLog, WritesCaptionedEntriesAndCutsLongOnes) {
  const PrivateLogs logs;
  _TEST_MESSAGE_X("from an earlier job");
  _DEBUG_MESSAGE_INIT();
  _DEBUG_MESSAGE_X("F()", "%d%s\n", 100, "%s");
  _TEST_MESSAGE_X("%s", "");
  _TEST_MESSAGE_X("%s", std::string(3000, 'x').c_str());
  // A caption line keeps its first 511 characters.
  _DEBUG_MESSAGE_X(std::string(600, 'c').c_str(), "m");
  EXPECT_EQ(logs.DebugLog(),
            "\n--------------------<< F() >>--------------------\n100%s\n" +
                std::string(2047, 'x') +
                ("\n--------------------<< " + std::string(600, 'c')).substr(0, 511) + "m");
}

TEST(DebugLog, ExportsOnlyThroughAStoredHook) {
  _DEBUG_SET_FUNCTION(nullptr);
  int seven = 7;
  EXPECT_EQ(_DEBUG_EXPORT(&seven, nullptr, nullptr), 0);
  _DEBUG_SET_FUNCTION([](void* first, void*, void*) { return *static_cast<int*>(first); });
  EXPECT_EQ(_DEBUG_EXPORT(&seven, nullptr, nullptr), 7);
  _DEBUG_SET_FUNCTION(nullptr);
}

TEST(DebugLog, TakesATemporaryDirectoryOfAtMost198Characters) {
  const PrivateLogs logs;
  const std::string& folder = logs.path().native();
  EXPECT_FALSE(SetOndelTempPath(folder + std::string(199 - folder.size(), '/')));
  EXPECT_EQ(GetOndelTempPath(), folder + "/");
  const std::string longest = folder + std::string(198 - folder.size(), '/');
  EXPECT_TRUE(SetOndelTempPath(longest));
  EXPECT_EQ(GetOndelTempPath(), longest);
}

TEST(DebugLog, BatchKeepsEveryEntryAndNoticesARemovedFileAfterwards) {
  const PrivateLogs logs;
  std::string expected;
  {
    const LogBatch batch(&DebugLogFile());
    for (int i = 0; i < 5000; ++i) {
      _TEST_MESSAGE_X("%d,", i);
      expected += std::to_string(i) + ",";
    }
  }
  EXPECT_EQ(logs.DebugLog(), expected);
  fs::remove(logs / "Ondel.txt");
  _TEST_MESSAGE_X("again");
  EXPECT_EQ(logs.DebugLog(), "again");
}

TEST(DebugLog, NoticesDuringAJobThatItsFileWasRemovedReplacedOrLinked) {
  const PrivateLogs logs;
  const std::string path = logs / "Ondel.txt";
  const auto open_files = [] { return std::distance(fs::directory_iterator("/proc/self/fd"), {}); };
  const auto files_before = open_files();
  _DEBUG_MESSAGE_START();
  _TEST_MESSAGE_X("a");
  fs::remove(path);
  _TEST_MESSAGE_X("b");
  EXPECT_EQ(logs.DebugLog(), "b");
  fs::rename(path, logs / "rotated");
  logs.Write("Ondel.txt", AsBytes("new "));
  _TEST_MESSAGE_X("c");
  fs::create_hard_link(path, logs / "alias");
  _TEST_MESSAGE_X("d");
  fs::remove(logs / "alias");
  _TEST_MESSAGE_X("e");
  _DEBUG_MESSAGE_STOP();
  EXPECT_EQ(logs.DebugLog(), "new ce");
  EXPECT_EQ(open_files(), files_before);
}

TEST(DebugLog, LeavesPlantedFilesAlone) {
  using Plant = void (*)(const std::string& victim, const std::string& log);
  const Plant plants[] = {
      [](const std::string& victim, const std::string& log) { fs::create_symlink(victim, log); },
      [](const std::string& victim, const std::string& log) { fs::create_hard_link(victim, log); },
      [](const std::string&, const std::string& log) { ASSERT_EQ(mkfifo(log.c_str(), 0600), 0); },
  };
  for (const Plant plant : plants) {
    const PrivateLogs logs;
    const std::string victim = logs.Write("victim", AsBytes("precious"));
    plant(victim, logs / "Ondel.txt");
    _DEBUG_MESSAGE_INIT();
    // More than a pipe holds.
    for (int i = 0; i < 100; ++i) _DEBUG_MESSAGE_X("F()", "%2000d", i);
    EXPECT_EQ(ReadText(victim), "precious");
  }
}

TEST(JobLog, IsWrittenOnlyIntoAnExistingDirectory) {
  const PrivateLogs logs;
  CISVLog()._MESSAGE_X("F()", "unseen");
  EXPECT_TRUE(fs::is_empty(logs.path()));

  fs::create_directory(logs / "kvhrlog");
  ASSERT_EQ(mkfifo(CISVLog::GenerateFilePath().data(), 0600), 0);
  std::string path;
  {
    CISVLog log;
    log._MESSAGE_X("F()", "%d\n", 7);
    path = log.file().path();
    EXPECT_NE(CISVLog::GenerateFilePath().data(), path);
  }
  EXPECT_THAT(path, MatchesRegex(".*/kvhrlog/HTM1_[0-9]{8}_[0-9]{6}_0[01]\\.log"));
  const auto caption = [](const std::string& text) {
    return "\n-{5}\\[[0-9:]{8}\\]-{5}<< " + text + " >>-{20}\n";
  };
  EXPECT_THAT(ReadText(path),
              MatchesRegex(caption("HTM1 Log Start") + path + "\n\n" + caption("F\\(\\)") + "7\n" +
                           caption("HTM1 Log End") + "\n\n"));
}

// With every name of its second taken, the job log goes on in the last one.
TEST(JobLog, TakesTheLastNameWhenAllAreTaken) {
  const PrivateLogs logs;
  fs::create_directory(logs / "kvhrlog");
  const auto second_of = [](const std::string& path) { return path.substr(0, path.rfind('_')); };
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string first, last;
    for (int i = 0; i < 100; ++i) {
      last = CISVLog::GenerateFilePath().data();
      if (i == 0) first = last;
      logs.Write(fs::relative(last, logs.path()).native(), AsBytes("taken"));
    }
    const std::string next = CISVLog::GenerateFilePath().data();
    if (second_of(next) != second_of(first)) continue;  // a new second has begun
    EXPECT_THAT(last, testing::EndsWith("_99.log"));
    EXPECT_EQ(next, last);
    return;
  }
  FAIL() << "every attempt crossed a second";
}

// The temporary directory is the caller's to name: relative, or through a link. Only the folders
// that the logs make inside it must be directories of their own.
TEST(JobLog, TakesTheTemporaryDirectoryAsTheCallerNamesIt) {
  const PrivateLogs logs;
  fs::create_directories(logs / "real/kvhrlog");
  fs::create_directory_symlink("real", logs / "linked");
  const fs::path working_directory = fs::current_path();
  fs::current_path(logs.path());
  for (const char* temporary : {"real", "linked"}) {
    SetOndelTempPath(temporary);
    _DEBUG_MESSAGE_INIT();
    _TEST_MESSAGE_X("%s", temporary);
    CISVLog()._MESSAGE_X("F()", "%s", temporary);
  }
  fs::current_path(working_directory);
  EXPECT_EQ(ReadText(logs / "real/Ondel.txt"), "linked");
  EXPECT_EQ(std::distance(fs::directory_iterator(logs / "real/kvhrlog"), {}), 2);
}

// A log folder may let anyone create files in it and no one list it. The logs still get there, and
// a link in the job log's place is still taken for no folder.
TEST(JobLog, IsWrittenIntoAFolderThatMayBeSearchedButNotListed) {
  const PrivateLogs logs;
  fs::create_directories(logs / "open/kvhrlog");
  fs::create_directory(logs / "linked");
  fs::create_directory_symlink("../open/kvhrlog", logs / "linked/kvhrlog");
  std::optional<int> status;
  {
    const UnlistedFolders unlisted(
        {logs.path(), logs / "open", logs / "open/kvhrlog", logs / "linked"});
    status = AsUnprivilegedUser([&] {
      SetOndelTempPath(logs / "open");
      _DEBUG_MESSAGE_INIT();
      _TEST_MESSAGE_X("debug");
      CISVLog()._MESSAGE_X("F()", "job");
      SetOndelTempPath(logs / "linked");
      CISVLog()._MESSAGE_X("F()", "linked");
    });
  }
  ASSERT_TRUE(status) << "root cannot become user 65534 here, so nothing was shown";
  ASSERT_EQ(status, 0);
  EXPECT_EQ(ReadText(logs / "open/Ondel.txt"), "debug");
  std::vector<std::string> job_logs;
  for (const auto& entry : fs::directory_iterator(logs / "open/kvhrlog")) {
    job_logs.push_back(ReadText(entry.path()));
  }
  EXPECT_THAT(job_logs, testing::ElementsAre(testing::HasSubstr("job")));
}

// The log is only written, so a file that its user may write to but not read takes the entries:
// one of the user's group with mode 0620, or the user's own with mode 0200. Without root, which
// alone can give a file to another user, the user's own file is all there is to try.
TEST(DebugLog, IsWrittenToAFileThatMayNotBeRead) {
  constexpr uid_t kNobody = 65534;
  using Case = std::tuple<uid_t, gid_t, int>;
  const std::vector<Case> cases = geteuid() == 0
                                      ? std::vector<Case>{{0, kNobody, 0620}, {kNobody, 0, 0200}}
                                      : std::vector<Case>{{getuid(), getgid(), 0200}};
  for (const auto& [owner, group, mode] : cases) {
    const PrivateLogs logs;
    fs::permissions(logs.path(), fs::perms(0755));
    const std::string log = logs.Write("Ondel.txt", AsBytes("root's"));
    ASSERT_EQ(chown(log.c_str(), owner, group), 0);
    fs::permissions(log, fs::perms(mode));
    // The user's group is 65534 too.
    const std::optional<int> status = AsUnprivilegedUser([&] {
      _DEBUG_MESSAGE_INIT();
      _DEBUG_MESSAGE_X("F()", "this job's");
    });
    ASSERT_TRUE(status) << "root cannot become user 65534 here, so nothing was shown";
    ASSERT_EQ(status, 0);
    fs::permissions(log, fs::perms(0600));  // so that its owner, if not root, may read it back
    EXPECT_THAT(ReadText(log), testing::EndsWith("<< F() >>--------------------\nthis job's"))
        << std::oct << mode;
  }
}

}  // namespace
}  // namespace kvcg::test
