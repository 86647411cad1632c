#include "tests/support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvcg::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr int kStillRoot = 77;

}  // namespace

std::optional<int> AsUnprivilegedUser(const std::function<void()>& step) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      _exit(kStillRoot);
    }
    try {
      step();
    } catch (...) {
      _exit(1);
    }
    // Leaves the parent's exit handlers and its test report alone.
    _exit(0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  if (WEXITSTATUS(status) == kStillRoot) return std::nullopt;
  return WEXITSTATUS(status);
}

UnlistedFolders::UnlistedFolders(std::vector<fs::path> folders) : m_folders(std::move(folders)) {
  for (const fs::path& folder : m_folders) {
    // Write and search for everyone, with the sticky bit of a shared folder; no reading.
    fs::permissions(folder, fs::perms::sticky_bit | fs::perms::owner_write | fs::perms::owner_exec |
                                fs::perms::group_write | fs::perms::group_exec |
                                fs::perms::others_write | fs::perms::others_exec);
  }
}

UnlistedFolders::~UnlistedFolders() {
  for (const fs::path& folder : m_folders) fs::permissions(folder, fs::perms::owner_all);
}

}  // namespace kvcg::test
