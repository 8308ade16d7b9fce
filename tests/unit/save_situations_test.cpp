// The safe save in the situations a user meets: what is on disk afterwards (bytes, mode,
// owner, links, the backup, nothing left behind) and what the user is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/files/failing_sys_calls.h"
#include "platform/headless/headless_host.h"
#include "platform/platform.h"
#include "support/as_nobody.h"
#include "support/game_dir.h"

namespace {

using Names = std::vector<std::string>;
namespace fs = std::filesystem;
constexpr uid_t Nobody = 65534;

const std::string Old = "old bytes of the game";
const std::string New = "new bytes";

struct stat StatOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st;
}

// One save of New over PIRATES1.SAV in `dir`; the reason it gives.
SaveTrouble Save(const std::string& dir, SysCalls* calls = nullptr,
                 std::vector<std::string>* lines = nullptr) {
  HeadlessHost host;
  Platform p(host);
  if (calls) p.UseSysCalls(*calls);
  {
    UncheckedIO unchecked(p);
    p.ChDir(dir);
  }
  const SaveResult r =
      p.Save("PIRATES1.SAV", reinterpret_cast<const uint8_t*>(New.data()), New.size());
  if (lines) {
    *lines = r.notes;
    if (r.error != 0)
      lines->push_back("Cannot save " + r.path + ": " +
                       (r.message.empty() ? std::strerror(r.error) : r.message));
  }
  return r.error == 0 ? SaveTrouble::None : r.trouble;
}

class SaveSituations : public testing::Test {
protected:
  void SetUp() override {
    chmod(dir.Path().c_str(), 0755); // so that "nobody" can reach it
    save = dir.File("PIRATES1.SAV");
    WriteFile(save, Old);
    chmod(save.c_str(), 0640);
  }
  GameDir dir;
  std::string save;
};

TEST_F(SaveSituations, NormallyTheFileIsReplacedWhole) {
  WriteFile(dir.File("PIRATES1.BAK"), "an older backup");
  ino_t before = StatOf(save).st_ino;
  HeadlessHost host;
  Platform p(host);
  p.ChDir(dir.Path());
  const auto* bytes = reinterpret_cast<const uint8_t*>(New.data());
  EXPECT_EQ(p.ReplaceFile("PIRATES1.SAV", bytes, 3), 0);
  EXPECT_EQ(p.ReplaceFile("PIRATES1.SAV", bytes, static_cast<int>(New.size())), 0);
  EXPECT_EQ(ReadFile(save), New);
  EXPECT_NE(StatOf(save).st_ino, before) << "a new file renamed over the old one";
  EXPECT_EQ(StatOf(save).st_mode & 07777, 0640u);
  EXPECT_EQ(StatOf(save).st_nlink, 1u);
  // The backup is the file as it was before the run's first save, replacing an older one.
  EXPECT_EQ(ReadFile(dir.File("PIRATES1.BAK")), Old);
  EXPECT_EQ(dir.List(), (Names{"PIRATES1.BAK", "PIRATES1.SAV"}));
  EXPECT_TRUE(host.ErrorLines().empty());
}

TEST_F(SaveSituations, AFileWithOtherLinksIsWrittenInPlace) {
  fs::create_hard_link(save, dir.File("linked.sav"));
  ino_t before = StatOf(save).st_ino;
  EXPECT_EQ(Save(dir.Path()), SaveTrouble::None);
  EXPECT_EQ(StatOf(save).st_ino, before);
  EXPECT_EQ(StatOf(save).st_nlink, 2u);
  EXPECT_EQ(ReadFile(dir.File("linked.sav")), New) << "both names still show one file";
  EXPECT_EQ(ReadFile(dir.File("PIRATES1.BAK")), Old);
  EXPECT_EQ(StatOf(dir.File("PIRATES1.BAK")).st_nlink, 1u) << "a copy, not a third link";
  EXPECT_EQ(dir.List(), (Names{"PIRATES1.BAK", "PIRATES1.SAV", "linked.sav"}));
}

TEST_F(SaveSituations, SomeoneElsesFileKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to someone else";
  ASSERT_EQ(chown(save.c_str(), Nobody, Nobody), 0);
  EXPECT_EQ(Save(dir.Path()), SaveTrouble::None);
  EXPECT_EQ(ReadFile(save), New);
  EXPECT_EQ(StatOf(save).st_uid, Nobody);
  EXPECT_EQ(StatOf(save).st_gid, Nobody);
  EXPECT_EQ(StatOf(save).st_mode & 07777, 0640u);
  EXPECT_EQ(dir.List(), (Names{"PIRATES1.BAK", "PIRATES1.SAV"}));
}

// Our temporaries have a form of their own and are held under a lock while in use: the
// clean-up takes what a killed run left, here and beside a link's target, and nothing else.
TEST_F(SaveSituations, OnlyOurOwnTemporariesThatNoEditorHoldsAreRemoved) {
  const std::string other = dir.File("elsewhere");
  fs::create_directory(other);
  fs::remove(save);
  WriteFile(other + "/target.sav", Old);
  fs::create_symlink(other + "/target.sav", save);
  const Names kept = {
      ".PIRATES0.SAV.backup",
      ".pirates1.sav.orig01",
      ".PIRATES2.BAK.before",                   // a user's
      ".PIRATES1.SAV.Ab12Cd",                   // rsync's form (and ours before)
      ".PIRATES1.SAV.quartermaster.Ab12Cd",     // not our length
      ".PIRATES1.SAV.quartermaster.Ab-2Cd8xyz", // not our letters
      "PIRATES1.SAV.quartermaster.Ab12Cd8xyz",  // no leading dot
  };
  for (const std::string& name : kept) WriteFile(dir.File(name), "x");
  fs::create_directory(dir.File(".PIRATES2.SAV.quartermaster.Dir123dir0"));
  WriteFile(dir.File(".PIRATES1.SAV.quartermaster.Killed0run"), "x");
  WriteFile(dir.File(".pirates3.bak.quartermaster.Killed1run"), "x");
  WriteFile(other + "/.target.sav.quartermaster.Killed2run", "x");
  WriteFile(other + "/.target.sav.Ab12Cd", "x");
  // A save in progress in another editor holds its temporary.
  const std::string held = dir.File(".PIRATES4.SAV.quartermaster.InUse00000");
  WriteFile(held, "x");
  int holder = open(held.c_str(), O_RDONLY);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);

  EXPECT_EQ(Save(dir.Path()), SaveTrouble::None);
  close(holder);
  Names expected = kept;
  expected.insert(expected.end(), {".PIRATES2.SAV.quartermaster.Dir123dir0",
                                   ".PIRATES4.SAV.quartermaster.InUse00000", "PIRATES1.BAK",
                                   "PIRATES1.SAV", "elsewhere"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.List(), expected);
  EXPECT_EQ(Entries(other), (Names{".target.sav.Ab12Cd", "target.sav"}));
  EXPECT_EQ(ReadFile(other + "/target.sav"), New);
}

// What the user meets, each with the reason shown and the file as it was or as saved.
TEST_F(SaveSituations, FailuresSayWhyAndLeaveTheFileAsItWas) {
  struct Case {
    const char* situation;
    std::function<void(GameDir&, const std::string&)> setUp;
    bool unprivileged; // run as "nobody" when the test runs as root
    bool rootOnly;     // needs a file of someone else
    SaveTrouble trouble;
    std::string bytes; // what PIRATES1.SAV holds afterwards
    Names entries;
  } cases[] = {
      {"a read-only directory, the file writable: written in place",
       [](GameDir& d, const std::string& f) {
         chown(f.c_str(), Nobody, Nobody);
         chmod(f.c_str(), 0666);
         chmod(d.Path().c_str(), 0555);
       },
       true,
       false,
       SaveTrouble::None,
       New,
       {"PIRATES1.SAV"}},
      {"the file read-only",
       [](GameDir& d, const std::string& f) {
         chmod(d.Path().c_str(), 0777);
         chown(f.c_str(), Nobody, Nobody);
         chmod(f.c_str(), 0444);
       },
       true,
       false,
       SaveTrouble::FileReadOnly,
       Old,
       {"PIRATES1.SAV"}},
      {"a group-writable file of someone else: in place, owner kept",
       [](GameDir& d, const std::string& f) {
         chmod(d.Path().c_str(), 0777);
         chown(f.c_str(), 0, Nobody);
         chmod(f.c_str(), 0664);
       },
       true,
       true,
       SaveTrouble::None,
       New,
       {"PIRATES1.BAK", "PIRATES1.SAV"}},
      {"a read-only directory and no file",
       [](GameDir& d, const std::string& f) {
         unlink(f.c_str());
         chmod(d.Path().c_str(), 0555);
       },
       true,
       false,
       SaveTrouble::DirectoryReadOnly,
       "",
       {}},
      {"a directory where the file was",
       [](GameDir&, const std::string& f) {
         unlink(f.c_str());
         fs::create_directory(f);
       },
       false,
       false,
       SaveTrouble::FileGone,
       "",
       {"PIRATES1.SAV"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.situation);
    if (c.rootOnly && geteuid() != 0) continue;
    GameDir d;
    chmod(d.Path().c_str(), 0755);
    std::string f = d.File("PIRATES1.SAV");
    WriteFile(f, Old);
    chmod(f.c_str(), 0644);
    c.setUp(d, f);
    ino_t inode = StatOf(f).st_ino;
    int trouble = c.unprivileged ? AsNobody([&] { return static_cast<int>(Save(d.Path())); })
                                 : static_cast<int>(Save(d.Path()));
    if (trouble < 0) {
      std::printf("skipped, no unprivileged user to run as: %s\n", c.situation);
      continue;
    }
    EXPECT_EQ(trouble, static_cast<int>(c.trouble));
    if (fs::is_regular_file(f)) {
      EXPECT_EQ(ReadFile(f), c.bytes);
      EXPECT_EQ(StatOf(f).st_ino, inode) << "the same file";
    }
    EXPECT_EQ(d.List(), c.entries);
    chmod(d.Path().c_str(), 0755);
  }
}

TEST_F(SaveSituations, WithoutHardLinksTheBackupIsACopy) {
  FailingSysCalls noLinks; // as on a FAT disk
  noLinks.Arm(1, EPERM, FailingSysCalls::Fault::Stop, "link");
  std::vector<std::string> lines;
  EXPECT_EQ(Save(dir.Path(), &noLinks, &lines), SaveTrouble::None);
  EXPECT_EQ(ReadFile(save), New);
  EXPECT_EQ(ReadFile(dir.File("PIRATES1.BAK")), Old);
  EXPECT_EQ(dir.List(), (Names{"PIRATES1.BAK", "PIRATES1.SAV"}));
  EXPECT_TRUE(lines.empty());
}

TEST_F(SaveSituations, AFullDiskLeavesTheOldFileAndSaysSo) {
  FailingSysCalls full;
  full.Arm(1, ENOSPC, FailingSysCalls::Fault::Stop, "write");
  std::vector<std::string> lines;
  EXPECT_EQ(Save(dir.Path(), &full, &lines), SaveTrouble::DiskFull);
  EXPECT_EQ(ReadFile(save), Old);
  EXPECT_EQ(dir.List(), Names{"PIRATES1.SAV"});
  EXPECT_EQ(lines, Names{"Cannot save " + save + ": No space left on device"});
}

} // namespace

namespace {

// The value of one extended attribute ("" when there is none).
std::string Xattr(const std::string& path, const char* name) {
  char value[4096];
  ssize_t n = getxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? std::string() : std::string(value, static_cast<size_t>(n));
}

int Shell(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()); }

bool SetFlags(const std::string& path, int add, int remove = 0) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = (flags | add) & ~remove;
  ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return ok;
}

int FlagsOf(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  int flags = 0;
  if (fd < 0 || ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) flags = -1;
  if (fd >= 0) close(fd);
  return flags;
}

constexpr const char* Acl = "system.posix_acl_access";

} // namespace

// What a rename cannot carry is copied to the new file, or the file is written in place: the
// file keeps exactly the ACL entries, extended attributes and flags it had.
TEST_F(SaveSituations, AclsAttributesAndFlagsStayAsTheyWere) {
  if (Shell("setfacl -m u:nobody:rw,g::r " + save) != 0 ||
      setxattr(save.c_str(), "user.origin", "the game", 8, 0) != 0)
    GTEST_SKIP() << "no ACLs or user attributes on this file system";
  const std::string acl = Xattr(save, Acl), mode = std::to_string(StatOf(save).st_mode);
  ASSERT_FALSE(acl.empty());
  EXPECT_EQ(Save(dir.Path()), SaveTrouble::None);
  EXPECT_EQ(ReadFile(save), New);
  EXPECT_EQ(Xattr(save, Acl), acl) << "the named user keeps write, the group does not gain it";
  EXPECT_EQ(std::to_string(StatOf(save).st_mode), mode);
  EXPECT_EQ(Xattr(save, "user.origin"), "the game");

  // A default ACL of the directory, which a new file would take: not for a file without one.
  const std::string plain = dir.File("PIRATES2.SAV");
  WriteFile(plain, Old);
  chmod(plain.c_str(), 0640);
  ASSERT_EQ(Shell("setfacl -d -m u:nobody:rwx " + dir.Path()), 0);
  HeadlessHost host;
  Platform p(host);
  p.ChDir(dir.Path());
  EXPECT_EQ(p.ReplaceFile("PIRATES2.SAV", reinterpret_cast<const uint8_t*>(New.data()),
                          static_cast<int>(New.size())),
            0);
  EXPECT_EQ(ReadFile(plain), New);
  EXPECT_EQ(Xattr(plain, Acl), "") << "no ACL it did not have";
  EXPECT_EQ(StatOf(plain).st_mode & 07777, 0640u);
}

// Whether a file may be written is the kernel's answer: a file of someone else's that an ACL
// lets us write is written, in place, keeping its owner and its ACL.
TEST_F(SaveSituations, AFileWritableThroughAnAclIsSaved) {
  chmod(dir.Path().c_str(), 0777);
  chmod(save.c_str(), 0644);
  if (Shell("setfacl -m u:nobody:rw " + save) != 0) GTEST_SKIP() << "no ACLs on this file system";
  const std::string acl = Xattr(save, Acl);
  int trouble = AsNobody([&] { return static_cast<int>(Save(dir.Path())); });
  if (trouble < 0) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_EQ(trouble, static_cast<int>(SaveTrouble::None));
  EXPECT_EQ(ReadFile(save), New);
  EXPECT_EQ(StatOf(save).st_uid, 0u);
  EXPECT_EQ(Xattr(save, Acl), acl);
}

TEST_F(SaveSituations, AttributeFlagsAreKeptOrRefusedForWhatTheyAre) {
  constexpr int NoDump = 0x40, Immutable = 0x10, AppendOnly = 0x20;
  if (!SetFlags(save, NoDump)) GTEST_SKIP() << "no attribute flags on this file system";
  ino_t inode = StatOf(save).st_ino;
  EXPECT_EQ(Save(dir.Path()), SaveTrouble::None);
  EXPECT_EQ(ReadFile(save), New);
  EXPECT_EQ(StatOf(save).st_ino, inode) << "written in place";
  EXPECT_TRUE(FlagsOf(save) & NoDump);
  EXPECT_EQ(ReadFile(dir.File("PIRATES1.BAK")), Old);
  EXPECT_FALSE(FlagsOf(dir.File("PIRATES1.BAK")) & NoDump) << "the backup is a plain copy";

  struct Case {
    int flag;
    SaveTrouble trouble;
  } cases[] = {{Immutable, SaveTrouble::FileImmutable}, {AppendOnly, SaveTrouble::FileAppendOnly}};
  for (const Case& c : cases) {
    WriteFile(dir.File("PIRATES1.SAV.tmp"), Old);
    fs::remove(save);
    fs::rename(dir.File("PIRATES1.SAV.tmp"), save);
    ASSERT_TRUE(SetFlags(save, c.flag));
    std::vector<std::string> lines;
    EXPECT_EQ(Save(dir.Path(), nullptr, &lines), c.trouble);
    SetFlags(save, 0, c.flag);
    EXPECT_EQ(ReadFile(save), Old);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Cannot save " + save + ": ", 0), 0u) << lines[0];
  }
}

TEST_F(SaveSituations, LinksKeepTheirTargetsAndTheirOwnBackups) {
  // A link to a file whose name is a backup's: that file is the save, never "the old backup".
  fs::remove(save);
  WriteFile(dir.File("slot1.bak"), Old);
  fs::create_symlink("slot1.bak", save);
  EXPECT_EQ(Save(dir.Path()), SaveTrouble::None);
  EXPECT_EQ(ReadFile(dir.File("slot1.bak")), New);
  EXPECT_EQ(ReadFile(dir.File("PIRATES1.BAK")), Old);

  // Two links into one directory: each slot has its backup beside its link.
  GameDir d;
  fs::create_directory(d.File("store"));
  WriteFile(d.File("store/slot.0"), "zero");
  WriteFile(d.File("store/slot.1"), "one");
  fs::create_symlink("store/slot.0", d.File("pirates0.sav"));
  fs::create_symlink(d.File("store/slot.1"), d.File("PIRATES1.SAV"));
  HeadlessHost host;
  Platform p(host);
  p.ChDir(d.Path());
  const auto* bytes = reinterpret_cast<const uint8_t*>(New.data());
  EXPECT_EQ(p.ReplaceFile("PIRATES0.SAV", bytes, 3), 0);
  EXPECT_EQ(p.ReplaceFile("PIRATES1.SAV", bytes, 4), 0);
  EXPECT_EQ(ReadFile(d.File("store/slot.0")), "new");
  EXPECT_EQ(ReadFile(d.File("store/slot.1")), "new ");
  EXPECT_EQ(ReadFile(d.File("pirates0.bak")), "zero");
  EXPECT_EQ(ReadFile(d.File("PIRATES1.BAK")), "one");
  EXPECT_EQ(Entries(d.File("store")), (Names{"slot.0", "slot.1"}));

  // A link to the backup's own name: the save goes there and there is no backup to keep.
  WriteFile(d.File("PIRATES2.BAK"), Old);
  fs::create_symlink("PIRATES2.BAK", d.File("PIRATES2.SAV"));
  const SaveResult r = p.Save("PIRATES2.SAV", bytes, 3);
  EXPECT_EQ(r.error, 0);
  EXPECT_TRUE(r.backupMissed);
  EXPECT_EQ(ReadFile(d.File("PIRATES2.BAK")), "new");

  // A loop of links says where.
  fs::create_symlink("PIRATES4.SAV", d.File("PIRATES3.SAV"));
  fs::create_symlink("PIRATES3.SAV", d.File("PIRATES4.SAV"));
  {
    UncheckedIO unchecked(p);
    EXPECT_NE(p.ReplaceFile("PIRATES3.SAV", bytes, 3), 0);
  }
  EXPECT_EQ(host.ErrorLines().back(),
            "Cannot save " + d.File("PIRATES3.SAV") + ": Too many levels of symbolic links");
}

// The old backup is replaced only by a complete new one, and not at all by a failed save; the
// backup of an in-place save is a copy, never a second name of the file written.
TEST_F(SaveSituations, FailingRenamesLeaveTheBackupAsItWas) {
  struct Case {
    const char* failing;
    int nth;
    const char* call;
    SaveTrouble trouble;
    std::string file, backup;
  } cases[] = {
      {"the save's exchange", 1, "rename2", SaveTrouble::Other, Old, "an older backup"},
      {"every rename", 1, "rename", SaveTrouble::None, New, "an older backup"},
      {"the backup's rename", 1, "rename", SaveTrouble::None, New, "an older backup"},
      {"the temporary's creation: in place", 2, "openat", SaveTrouble::None, New, Old},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    WriteFile(save, Old);
    WriteFile(dir.File("PIRATES1.BAK"), "an older backup");
    FailingSysCalls calls;
    bool every = std::string(c.failing) == "every rename";
    calls.Arm(c.nth, c.trouble == SaveTrouble::None && !every ? EACCES : EIO,
              every ? FailingSysCalls::Fault::Stop : FailingSysCalls::Fault::Once, c.call);
    std::vector<std::string> lines;
    EXPECT_EQ(Save(dir.Path(), &calls, &lines), c.trouble);
    EXPECT_EQ(ReadFile(save), c.file);
    EXPECT_EQ(ReadFile(dir.File("PIRATES1.BAK")), c.backup);
    EXPECT_EQ(StatOf(dir.File("PIRATES1.BAK")).st_nlink, 1u);
    EXPECT_EQ(StatOf(save).st_nlink, 1u);
    EXPECT_EQ(dir.List(), (Names{"PIRATES1.BAK", "PIRATES1.SAV"}));
  }
}

namespace {

// In a directory others can write, a link is followed only where the kernel's
// protected_symlinks rule would: when it is the saver's or the directory owner's. Another
// user's link there could lead root anywhere.
TEST_F(SaveSituations, AnotherUsersLinkInASharedDirectoryIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to someone else";
  GameDir elsewhere;
  const std::string target = elsewhere.File("important.conf");
  WriteFile(target, Old);
  chmod(dir.Path().c_str(), 01777);
  for (uid_t owner : {Nobody, uid_t{0}}) {
    SCOPED_TRACE(owner == 0 ? "the link is the directory owner's" : "the link is another user's");
    unlink(save.c_str());
    ASSERT_EQ(symlink(target.c_str(), save.c_str()), 0);
    ASSERT_EQ(lchown(save.c_str(), owner, owner), 0);
    const SaveTrouble trouble = Save(dir.Path());
    EXPECT_EQ(trouble, owner == 0 ? SaveTrouble::None : SaveTrouble::UnsafeLink);
    EXPECT_EQ(ReadFile(target), owner == 0 ? New : Old);
    EXPECT_TRUE(fs::is_symlink(save));
    WriteFile(target, Old);
  }
  chmod(dir.Path().c_str(), 0755);
}

// A backup copy gets no wider permissions than its file: where the directory gives new files
// another group (set-group-id), the group's bits go unless the copy gets the file's group.
TEST_F(SaveSituations, ABackupCopyIsNoWiderThanItsFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the directory another group";
  fs::create_hard_link(save, dir.File("second name")); // in place: the backup is a copy
  chmod(save.c_str(), 0640);
  ASSERT_EQ(chown(dir.Path().c_str(), 0, Nobody), 0);
  chmod(dir.Path().c_str(), 02775);
  ASSERT_EQ(Save(dir.Path()), SaveTrouble::None);
  const struct stat backup = StatOf(dir.File("PIRATES1.BAK"));
  EXPECT_EQ(backup.st_gid, StatOf(save).st_gid) << "root gives the copy the file's group";
  EXPECT_EQ(backup.st_mode & 07777, 0640u);
  chmod(dir.Path().c_str(), 0755);
}

// The start of this boot's id, as our temporaries' names carry it.
std::string BootStart() {
  std::string id = ReadFile("/proc/sys/kernel/random/boot_id");
  return id.size() >= 8 ? id.substr(0, 8) : "";
}

// Where the file system cannot lock, the process id and the boot in the name tell a dead
// run's temporary from a live one.
TEST_F(SaveSituations, WithoutLocksTheTemporariesOfDeadRunsAreStillRemoved) {
  const std::string boot = BootStart();
  if (boot.empty()) GTEST_SKIP() << "no boot id on this host";
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);
  const std::string me = std::to_string(getpid()), dead = std::to_string(child);
  const std::string live = ".PIRATES1.SAV.quartermaster.Live000000-" + me + "-" + boot;
  WriteFile(dir.File(live), "x");
  WriteFile(dir.File(".PIRATES1.SAV.quartermaster.Dead000000-" + dead + "-" + boot), "x");
  WriteFile(dir.File(".PIRATES1.SAV.quartermaster.Boot000000-" + me + "-00000000"), "x");
  FailingSysCalls noLocks;
  noLocks.Arm(1, ENOLCK, FailingSysCalls::Fault::Stop, "flock");
  EXPECT_EQ(Save(dir.Path(), &noLocks), SaveTrouble::None);
  EXPECT_EQ(dir.List(), (Names{live, "PIRATES1.BAK", "PIRATES1.SAV"}));
}

// Where our temporary's name would pass what a name may hold, a shorter one serves.
TEST_F(SaveSituations, AFileWithTheLongestNameIsSaved) {
  const std::string name = std::string(244, 'p') + ".SAV";
  WriteFile(dir.File(name), Old);
  HeadlessHost host;
  Platform p(host);
  p.ChDir(dir.Path());
  const SaveResult r = p.Save(name, reinterpret_cast<const uint8_t*>(New.data()), New.size());
  EXPECT_EQ(r.error, 0) << r.path;
  EXPECT_EQ(r.way, SaveWay::Renamed);
  EXPECT_EQ(ReadFile(dir.File(name)), New);
  EXPECT_EQ(ReadFile(dir.File(std::string(244, 'p') + ".BAK")), Old);
  EXPECT_EQ(dir.List().size(), 3u) << "nothing left behind";
}

// A file system without modes or owners (FAT through FUSE) refuses fchmod, or fchown: the
// file is written in place, and the note says why in full words.
TEST_F(SaveSituations, AFileSystemWithoutModesOrOwnersIsWrittenInPlace) {
  const struct {
    const char* call;
    const char* why;
  } calls[] = {{"fchmod", "a new file there cannot take its mode"},
               {"fchown", "a new file there cannot take its owner and group"}};
  for (const auto& c : calls) {
    for (int err : {ENOSYS, ENOTSUP, EPERM}) {
      SCOPED_TRACE(std::string(c.call) + ": " + std::strerror(err));
      const bool owner = std::string(c.call) == "fchown";
      if (owner && geteuid() != 0) continue; // only root gives a new file another owner
      WriteFile(save, Old);
      if (owner) {
        ASSERT_EQ(chown(save.c_str(), Nobody, Nobody), 0);
      }
      const ino_t inode = StatOf(save).st_ino;
      FailingSysCalls refusing;
      refusing.Arm(1, err, FailingSysCalls::Fault::Stop, c.call);
      std::vector<std::string> lines;
      EXPECT_EQ(Save(dir.Path(), &refusing, &lines), SaveTrouble::None);
      EXPECT_EQ(ReadFile(save), New);
      EXPECT_EQ(StatOf(save).st_ino, inode) << "in place";
      EXPECT_EQ(lines,
                Names{"Writing " + save + " in place: " + c.why + " (" + std::strerror(err) + ")"});
      if (owner) chown(save.c_str(), 0, 0);
    }
  }
}

} // namespace
