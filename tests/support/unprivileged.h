// Runs a step as a user whom permissions bind, which the root that runs the tests is not.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace kvcg::test {

// Runs `step` in a child process, which first becomes user and group 65534 where it is root, and
// returns the child's exit status. Nothing where root cannot be given up.
std::optional<int> AsUnprivilegedUser(const std::function<void()>& step);

// Folders that anyone may create files in and search, and no one but root list: for the length of
// the object, which then makes them the owner's again, so that they can be removed.
class UnlistedFolders {
 public:
  explicit UnlistedFolders(std::vector<std::filesystem::path> folders);
  ~UnlistedFolders();
  UnlistedFolders(const UnlistedFolders&) = delete;
  UnlistedFolders& operator=(const UnlistedFolders&) = delete;

 private:
  std::vector<std::filesystem::path> m_folders;
};

}  // namespace kvcg::test
