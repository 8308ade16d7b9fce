// The double that keeps whole runs from writing outside their directory.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "confined_sys_calls.h"

namespace fs = std::filesystem;

TEST(ConfinedSysCalls, RefusesEveryChangeOutsideAndRecordsAllButTheChosenDirectory) {
  char pattern[] = "/tmp/qm_confined_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  // The two directories are siblings under base, so "../X" from root lands in base, which is
  // inside neither of them.
  const std::string base = pattern, root = base + "/root", chosen = base + "/chosen";
  fs::create_directory(root);
  fs::create_directory(chosen);
  HostSysCalls host;
  ConfinedSysCalls calls(host, root, [&] { return chosen + "/"; });

  int fd = calls.Open((root + "/A.SAV").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  calls.Close(fd);
  // Besides showing that a rename inside root passes, this leaves B.SAV as the source for the
  // refused rename and link below.
  EXPECT_EQ(
      calls.RenameAt(AT_FDCWD, (root + "/A.SAV").c_str(), AT_FDCWD, (root + "/B.SAV").c_str()), 0);
  // Names in an open directory are judged by where that directory is.
  const int rootDir = open(root.c_str(), O_RDONLY | O_DIRECTORY);
  const int baseDir = open(base.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(rootDir, 0);
  fd = calls.OpenAt(rootDir, "C.SAV", O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  calls.Close(fd);

  struct Attempt {
    int result;
    const char* what;
  };
  // The calls run in order while this array is being built, so every attempt has been made before
  // the first result is checked.
  const Attempt refused[] = {
      {calls.Open((base + "/X").c_str(), O_WRONLY | O_CREAT, 0644), "create beside"},
      {calls.Open((root + "/../X").c_str(), O_RDWR | O_CREAT, 0644), "create through .."},
      {calls.Open((chosen + "/X").c_str(), O_WRONLY | O_CREAT, 0644), "create in the chosen"},
      {calls.RenameAt(rootDir, "B.SAV", baseDir, "B.SAV"), "rename out"},
      {calls.LinkAt(rootDir, "B.SAV", rootDir, "../B.BAK"), "link out through .."},
      {calls.UnlinkAt(AT_FDCWD, (chosen + "/Y").c_str()), "unlink in the chosen"},
      {calls.OpenAt(baseDir, "Z", O_WRONLY | O_CREAT, 0644), "create beside, by its directory"},
  };
  for (const Attempt& a : refused) EXPECT_EQ(a.result, -1) << a.what;
  EXPECT_EQ(fs::directory_iterator(chosen), fs::directory_iterator());
  // One check covers two attempts, because root + "/../X" and base + "/X" name the same file.
  EXPECT_FALSE(fs::exists(base + "/X"));
  // A rename that got through would have moved B.SAV into base, so its presence here shows the
  // source was left alone too.
  EXPECT_TRUE(fs::exists(root + "/B.SAV"));
  // Reading anywhere is allowed; the chosen directory's refusals are the user's doing.
  fd = calls.Open((root + "/B.SAV").c_str(), O_RDONLY, 0);
  EXPECT_GE(fd, 0);
  calls.Close(fd);
  // Seven attempts were refused, but the create and the unlink in the chosen directory are not
  // recorded, which leaves 7 - 2 = 5.
  EXPECT_EQ(calls.Escapes().size(), 5u);
  close(rootDir);
  close(baseDir);
  fs::remove_all(base);
}
