/*
 * Runs GetCalibData against small shell scripts installed under the tool's names, then checks how
 * CISVTool finds a printer's files. A script appends its arguments to a shared file named calls
 * and exits as told, so a test sees both the returned code and which runs took place. The last
 * request outlives a single call, which is why the fixture clears it after each test.
 */
#include "core/calibration_request.h"

#include <gtest/gtest.h>

#include "core/calibration_files.h"
#include "tests/support/data.h"
#include "tests/support/scratch.h"

namespace kvcg {
namespace {

class CalibrationRequestTest : public testing::Test {
 protected:
  // Without this reset a request accepted in one test would still be there when another expects an
  // empty printer name.
  ~CalibrationRequestTest() override { LastCalibrationRequest() = {}; }

  // A tool that notes its arguments, then does as told in each of its two runs.
  void InstallTool(const char* name, const std::string& first, const std::string& second) {
    // printf repeats its format for each argument, so every argument ends in a bar. The third
    // argument is -c on the first run and -b on the second, which picks the behaviour.
    const std::string script = "#!/bin/sh\nprintf '%s|' \"$@\" >> '" + folder / "calls" +
                               "'\nif [ \"$3\" = -c ]; then " + first + "; else " + second +
                               "; fi\n";
    permissions(std::filesystem::path(folder.Write(name, AsBytes(script))),
                std::filesystem::perms::owner_all);
    // Forgets the runs of an earlier script, so Calls() covers only the one just installed.
    std::filesystem::remove(folder / "calls");
  }

  // Connection 0 runs isvtool_usb and 1 runs isvtool_lan, both looked up in the scratch folder.
  ERR_CODE Request(const char* printer, int connection = 1, const char* directory = "/data") {
    const CalibDataReq request{1, folder.path().c_str(), connection, printer, directory};
    return GetCalibData(&request);
  }

  std::string Calls() const { return test::ReadText(folder / "calls"); }

  test::ScratchDirectory folder;
};

TEST_F(CalibrationRequestTest, RunsTheToolOfTheConnectionWithoutAShell) {
  InstallTool("isvtool_usb", "exit 0", "exit 0");
  EXPECT_EQ(Request("My $(printer); x", 0), 0);
  EXPECT_EQ(Calls(), "My $(printer); x|/data|-c|My $(printer); x|/data|-b|");
  EXPECT_EQ(LastCalibrationRequest().PrinterName, "My $(printer); x");
  EXPECT_EQ(LastCalibrationRequest().DirectoryPath, "/data");

  // Only the USB tool is installed here. A missing program counts as status 127, the shell's own
  // code for it, giving -10000 - 127.
  EXPECT_EQ(Request("P", 1), -10127);

  InstallTool("isvtool_lan", "exit 1", "exit 0");
  // Status 1 from the first run ends the request at once, so the calls hold no -b run.
  EXPECT_EQ(Request("P", 1), -10001);
  EXPECT_EQ(Calls(), "P|/data|-c|");
}

TEST_F(CalibrationRequestTest, MapsTheStatusesOfBothRuns) {
  // A failing status n becomes -10000 - n, except that 100 gives -10005 and that 8 and 14 count as
  // success. The second run's failure replaces the first's, as 3 then 7 gives -10007, but its
  // status 1 does not: 4 then 1 stays -10004. Death by signal 9 counts as 128 + 9, hence -10137.
  const std::tuple<const char*, const char*, ERR_CODE> cases[] = {
      {"exit 3", "exit 0", -10003},   {"exit 0", "exit 7", -10007}, {"exit 3", "exit 7", -10007},
      {"exit 0", "exit 1", -10001},   {"exit 4", "exit 1", -10004}, {"exit 8", "exit 14", 0},
      {"exit 0", "exit 100", -10005}, {"exit 2", "exit 0", -10002}, {"exit 8", "exit 1", -10001},
      {"exit 5", "exit 8", -10005},   {"kill -9 $$", ":", -10137},
  };
  for (const auto& [first, second, code] : cases) {
    InstallTool("isvtool_lan", first, second);
    EXPECT_EQ(Request("P"), code) << first << ", " << second;
  }
}

TEST_F(CalibrationRequestTest, RefusesNamesThatCouldBeMoreThanAName) {
  InstallTool("isvtool_lan", "exit 0", "exit 0");
  for (const char* printer : {"../../etc/x", "-rf", "", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(Request(printer), -60);
  }
  for (const char* directory : {"", "-", "-rf", "--help", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(Request("P", 1, directory), -60);
  }
  EXPECT_EQ(GetCalibData(nullptr), -60);
  EXPECT_EQ(Calls(), "");
  // A refused request is not recorded, and no tool has run for it.
  EXPECT_EQ(LastCalibrationRequest().PrinterName, "");
}

TEST(CalibrationFiles, ReadsThePrintersThreeFiles) {
  const test::ScratchDirectory folder;
  folder.Write("P1.HC1", AsBytes("cid"));
  folder.Write("P1.CA1", AsBytes("ims"));
  CISVTool files;
  EXPECT_TRUE(files.OpenCidFile().empty());
  ASSERT_TRUE(files.CreateFilePathName("P1", folder.path().c_str()));
  // The raster file does not exist yet. Writing it afterwards is enough for the later read, so the
  // miss is not remembered.
  EXPECT_TRUE(files.OpenRCFile().empty());
  folder.Write("P1.BZ1", AsBytes("raster"));

  // With a separator and a four-character extension this path would take 245 + 1 + 10 + 4 = 260
  // characters.
  EXPECT_FALSE(files.CreateFilePathName("0123456789", std::string(245, 'd').c_str()));
  EXPECT_FALSE(files.CreateFilePathName("../P2", "/data"));
  EXPECT_FALSE(files.CreateFilePathName("P2", nullptr));
  // The three refusals above leave P1's path in place.
  EXPECT_EQ(AsText(files.OpenCidFile()), "cid");
  EXPECT_EQ(AsText(files.OpenIMSFile()), "ims");
  EXPECT_EQ(AsText(files.OpenRCFile()), "raster");
  EXPECT_EQ(AsText(files.OpenRCFile()), "raster");
}

TEST(CalibrationFiles, FetchingNeedsAConnection) {
  CISVTool files;
  EXPECT_EQ(files.GetCidData(), -10);
  EXPECT_EQ(files.ConnectPrinter({1, "/tools", 1, nullptr, "/data"}), -10);
  // The failed connection, which had no printer name, leaves the object unconnected.
  EXPECT_EQ(files.GetImsData(), -10);
  EXPECT_EQ(files.ConnectPrinter({1, "/tools", 1, "P", "/data"}), 0);
  // The tool's programs do the work, so its library's entries only answer.
  EXPECT_EQ(files.GetCidData(), 0);
  EXPECT_EQ(files.GetImsData(), 0);
  EXPECT_EQ(files.GetHeadData(), 0);
}

}  // namespace
}  // namespace kvcg
