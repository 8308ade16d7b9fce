// Turbo Pascal's untyped files on a real temporary directory: case-insensitive names, the I/O
// check on and off, the current directory, and the safe replacement of a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/failing_sys_calls.h"
#include "platform/files/short_reasons.h"
#include "platform/headless/headless_host.h"
#include "platform/platform.h"
#include "support/game_dir.h"

namespace {

using Names = std::vector<std::string>;

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

struct Files : ::testing::Test {
  Files() { p.ChDir(dir.Path()); }

  // Runs `call` expecting it to end the program; returns the exit code.
  template <typename Call> int HaltCode(Call call) {
    try {
      call();
    } catch (const ProgramHalt& halt) {
      return halt.code;
    }
    return -1;
  }

  GameDir dir;
  HeadlessHost host;
  Platform p{host};
};

TEST_F(Files, NamesResolveIgnoringCaseAndChooseAmongTwinsByOneRule) {
  std::filesystem::create_directories(dir.File("Games/Pirates"));
  WriteFile(dir.File("Games/Pirates/pirates0.sav"), "");
  WriteFile(dir.File("Save.dat"), "");
  WriteFile(dir.File("SAVE.DAT"), "");
  WriteFile(dir.File("back\\slash"), "");
  // Twins that differ only in case: the exact one, else the lower-case one, else byte order.
  std::filesystem::create_directories(dir.File("Twins/Maps"));
  std::filesystem::create_directories(dir.File("Twins/maps"));
  std::filesystem::create_directories(dir.File("Twins/MAPS"));
  std::filesystem::create_directories(dir.File("Twins/Logs"));
  std::filesystem::create_directories(dir.File("Twins/LOGS"));
  struct Case {
    const char* typed;
    const char* found;
  } cases[] = {
      {"Games/Pirates/pirates0.sav", "Games/Pirates/pirates0.sav"},
      {"GAMES/PIRATES/PIRATES0.SAV", "Games/Pirates/pirates0.sav"},
      {"SAVE.DAT", "SAVE.DAT"}, // the exact name wins over the other spelling
      {"Save.dat", "Save.dat"},
      {"save.DAT", "SAVE.DAT"},                     // no lower-case twin: byte order
      {"games/NEW/FILE.SAV", "Games/NEW/FILE.SAV"}, // missing parts stay as typed
      {"./games//pirates/../PIRATES/", "Games/Pirates"},
      {"BACK\\SLASH", "back\\slash"}, // a backslash is part of the name
      {"TWINS/MAPS", "Twins/MAPS"},   // exact
      {"TWINS/Maps", "Twins/Maps"},
      {"TWINS/MAPs", "Twins/maps"}, // the lower-case twin
      {"TWINS/logs", "Twins/LOGS"}, // byte order: capitals first
      {"twins/logS/../MAPS/x.sav", "Twins/MAPS/x.sav"},
  };
  for (const Case& c : cases) EXPECT_EQ(p.Resolve(c.typed), dir.File(c.found)) << c.typed;
  EXPECT_EQ(p.Resolve(dir.File("GAMES")), dir.File("Games"));
  EXPECT_EQ(p.Resolve("/"), "/");
  EXPECT_EQ(p.Resolve("/../.."), "/");
}

TEST_F(Files, CheckOffKeepsTheFirstErrorAndSkipsCallsUntilIOResult) {
  p.SetIOCheck(false);
  WriteFile(dir.File("here.sav"), "x");
  TFile f, g;
  p.Assign(f, "HERE.SAV");
  p.Reset(f, 1);
  ASSERT_EQ(p.IOResult(), 0);
  int fd = f.Handle;
  p.Assign(g, "MISSING.SAV");
  p.Reset(g, 1);
  p.Assign(g, "NEW.SAV");
  p.Rewrite(g, 1); // skipped while the error is kept
  EXPECT_FALSE(std::filesystem::exists(dir.File("NEW.SAV")));
  p.Close(f); // releases the descriptor all the same
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
  EXPECT_EQ(p.IOResult(), DosError::FileNotFound);
  EXPECT_EQ(p.IOResult(), 0);
  p.Rewrite(g, 1);
  p.Close(g);
  EXPECT_EQ(p.IOResult(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.File("NEW.SAV")));

  // A kept error nobody read ends the program at the next call made under the check.
  p.Assign(g, "MISSING.SAV");
  p.Reset(g, 1);
  p.SetIOCheck(true);
  EXPECT_EQ(HaltCode([&] { p.Rewrite(f, 1); }), DosError::FileNotFound);
  ASSERT_EQ(host.ErrorLines().size(), 1u);
  EXPECT_NE(host.ErrorLines()[0].find("MISSING.SAV"), std::string::npos);
}

TEST_F(Files, ErrorCodesOfOpeningAndOfFilesNotOpen) {
  p.SetIOCheck(false);
  std::filesystem::create_directory(dir.File("sub"));
  WriteFile(dir.File("plain"), "");
  struct Case {
    const char* name;
    bool create;
    int code;
  } opens[] = {
      {"MISSING.SAV", false, DosError::FileNotFound},
      {"NODIR/X.SAV", false, DosError::PathNotFound},
      {"NODIR/X.SAV", true, DosError::PathNotFound},
      {"PLAIN/X.SAV", false, DosError::PathNotFound},
      {"SUB", false, DosError::AccessDenied},
      {"SUB", true, DosError::AccessDenied},
  };
  for (const Case& c : opens) {
    TFile f;
    p.Assign(f, c.name);
    c.create ? p.Rewrite(f, 1) : p.Reset(f, 1);
    EXPECT_EQ(p.IOResult(), c.code) << c.name << (c.create ? " created" : " opened");
    EXPECT_EQ(f.Handle, -1);
  }

  uint8_t byte = 0;
  TFile unassigned, closed;
  p.Assign(closed, "PLAIN");
  p.Reset(unassigned, 1);
  EXPECT_EQ(p.IOResult(), DosError::NotAssigned);
  p.BlockRead(closed, &byte, 1);
  EXPECT_EQ(p.IOResult(), DosError::NotOpen);
  p.BlockWrite(unassigned, &byte, 1);
  EXPECT_EQ(p.IOResult(), DosError::NotOpen);
  p.FileSize(closed);
  EXPECT_EQ(p.IOResult(), DosError::NotOpen);
  p.Close(closed);
  EXPECT_EQ(p.IOResult(), DosError::NotOpen);
}

TEST_F(Files, CheckOnHaltsWithOneLineNamingCodeFileAndReason) {
  p.windowOpen = host.OpenWindow() == 0;
  TFile f;
  p.Assign(f, "PIRATES0.SAV");
  EXPECT_EQ(HaltCode([&] { p.Reset(f, 1); }), DosError::FileNotFound);
  EXPECT_FALSE(host.WindowIsOpen());
  EXPECT_EQ(host.ErrorLines(),
            Names{"Runtime error 2 opening PIRATES0.SAV: No such file or directory"});

  HeadlessHost host2;
  Platform p2(host2);
  FailingSysCalls full;
  p2.UseSysCalls(full);
  full.Arm(1, ENOSPC, FailingSysCalls::Fault::Once, "write");
  const uint8_t bytes[4] = {1, 2, 3, 4};
  p2.ChDir(dir.Path());
  p2.Assign(f, "NEW.SAV");
  p2.Rewrite(f, 1);
  EXPECT_EQ(HaltCode([&] { p2.BlockWrite(f, bytes, 4); }), DosError::DiskWrite);
  EXPECT_EQ(host2.ErrorLines(),
            Names{"Runtime error 101 writing NEW.SAV: No space left on device"});
}

TEST_F(Files, RewriteTruncatesAndReadsCountRecords) {
  WriteFile(dir.File("pirates0.sav"), "0123456789");
  TFile f;
  p.Assign(f, "PIRATES0.SAV"); // the existing file, not a second one in upper case
  p.Rewrite(f, 1);
  p.BlockWrite(f, "abc", 3);
  p.Close(f);
  EXPECT_EQ(ReadFile(dir.File("pirates0.sav")), "abc");
  EXPECT_EQ(Entries(dir.Path()), Names{"pirates0.sav"});

  char buffer[8] = {};
  int got = -1;
  p.Reset(f, 1);
  EXPECT_EQ(p.FileSize(f), 3);
  p.BlockRead(f, buffer, 2);
  p.BlockRead(f, buffer + 2, 5, got);
  EXPECT_EQ(std::string(buffer), "abc");
  EXPECT_EQ(got, 1);
  p.SetIOCheck(false);
  p.BlockRead(f, buffer, 1); // at the end, without a result count
  EXPECT_EQ(p.IOResult(), DosError::DiskRead);
  p.Reset(f, 2); // reopening closes first; records of two bytes
  EXPECT_EQ(p.FileSize(f), 1);
  p.BlockRead(f, buffer, 2, got);
  EXPECT_EQ(got, 1);
  p.Close(f);
  EXPECT_EQ(p.IOResult(), 0);
}

TEST_F(Files, ChDirKeepsItsOwnCurrentDirectory) {
  std::filesystem::create_directories(dir.File("Games/Pirates"));
  WriteFile(dir.File("Games/Pirates/pirates0.sav"), "");
  std::string cwd;
  std::string processCwd = std::filesystem::current_path();
  p.SetIOCheck(false);
  p.ChDir("GAMES/PIRATES");
  p.GetDir(0, cwd);
  EXPECT_EQ(cwd, dir.File("Games/Pirates"));
  TFile f;
  p.Assign(f, "PIRATES0.SAV");
  p.Reset(f, 1);
  p.Close(f);
  EXPECT_EQ(p.IOResult(), 0);
  EXPECT_EQ(std::filesystem::current_path(), processCwd);

  for (const char* bad : {"NOWHERE", "PIRATES0.SAV", "/no/such/dir"}) {
    p.ChDir(bad);
    EXPECT_EQ(p.IOResult(), DosError::PathNotFound) << bad;
    p.GetDir(0, cwd);
    EXPECT_EQ(cwd, dir.File("Games/Pirates")) << bad;
  }
  p.ChDir("");
  p.ChDir(dir.Path() + "/games/");
  EXPECT_EQ(p.IOResult(), 0);
  p.GetDir(0, cwd);
  EXPECT_EQ(cwd, dir.File("Games"));
  p.ChDir("/");
  p.ChDir("..");
  p.GetDir(0, cwd);
  EXPECT_EQ(cwd, "/");

  // "~" is HOME, or, where HOME is unset or empty, the home the password database gives.
  const char* home = std::getenv("HOME");
  const std::string saved = home ? home : "";
  const passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  for (const char* value : {"unset", ""}) {
    if (std::string(value) == "unset")
      unsetenv("HOME");
    else
      setenv("HOME", value, 1);
    p.ChDir("/");
    p.ChDir("~");
    EXPECT_EQ(p.IOResult(), 0);
    p.GetDir(0, cwd);
    EXPECT_EQ(cwd, std::filesystem::canonical(pw->pw_dir).string()) << "HOME " << value;
  }
  if (home)
    setenv("HOME", saved.c_str(), 1);
  else
    unsetenv("HOME");
}

// A directory whose files' names are within a few bytes of the longest path the host takes:
// what can be loaded can be saved, its temporary file's longer name included.
TEST_F(Files, AFileThatCanBeReadCanBeReplacedHoweverLongItsPath) {
  std::string deep = dir.Path();
  while (deep.size() + 1 + 12 < PATH_MAX - 20) {
    deep += "/" + std::string(std::min<size_t>(200, PATH_MAX - 20 - deep.size() - 14), 'd');
    ASSERT_EQ(mkdir(deep.c_str(), 0755), 0) << deep.size();
  }
  const std::string file = deep + "/PIRATES0.SAV";
  ASSERT_LT(file.size(), static_cast<size_t>(PATH_MAX));
  ASSERT_GT(file.size() + 40, static_cast<size_t>(PATH_MAX)) << "a temporary's name is longer";
  WriteFile(file, "old");
  p.ChDir(deep);
  const uint8_t fresh[] = {'n', 'e', 'w'};
  EXPECT_EQ(p.ReplaceFile("PIRATES0.SAV", fresh, 3), 0);
  EXPECT_EQ(ReadFile(file), "new");
  EXPECT_EQ(ReadFile(deep + "/PIRATES0.BAK"), "old");
}

// Reasons on the screen are short words of ours, never cut inside a word.
TEST(ShortReasons, AreOurWordsOrTheSystemsCutAtAWord) {
  const std::pair<int, const char*> cases[] = {
      {ENAMETOOLONG, "Name is too long"}, {ELOOP, "Too many links"}, {EROFS, "Disk is read-only"},
      {ENOSPC, "Disk is full"},           {EIO, "Disk error"},       {ENOTDIR, "Not a directory"},
  };
  for (const auto& [err, words] : cases) EXPECT_EQ(ShortReason(err), words) << err;
  for (int err = 1; err < 134; ++err) {
    const std::string reason = ShortReason(err), full = std::strerror(err);
    EXPECT_LE(reason.size(), 22u) << full;
    if (reason.size() < full.size() && full.find(reason) == 0) {
      EXPECT_TRUE(full[reason.size()] == ' ' || full[reason.size()] == ',') << full;
    }
  }
  EXPECT_EQ(CutAtWord("Inappropriate ioctl for device", 22), "Inappropriate ioctl");
}

TEST_F(Files, ReplaceFileKeepsPermissionsAndWritesThroughALink) {
  WriteFile(dir.File("pirates0.sav"), "old");
  chmod(dir.File("pirates0.sav").c_str(), 0640);
  std::filesystem::create_directory(dir.File("real"));
  WriteFile(dir.File("real/target.sav"), "old");
  chmod(dir.File("real/target.sav").c_str(), 0600);
  std::filesystem::create_symlink("real/target.sav", dir.File("pirates1.sav"));

  const uint8_t fresh[] = {'n', 'e', 'w', 0, 'x'};
  EXPECT_EQ(p.ReplaceFile("PIRATES0.SAV", fresh, 5), 0);
  EXPECT_EQ(ReadFile(dir.File("pirates0.sav")), std::string("new\0x", 5));
  EXPECT_EQ(ModeOf(dir.File("pirates0.sav")), 0640u);

  EXPECT_EQ(p.ReplaceFile("PIRATES1.SAV", fresh, 3), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("pirates1.sav")));
  EXPECT_EQ(ReadFile(dir.File("real/target.sav")), "new");
  EXPECT_EQ(ModeOf(dir.File("real/target.sav")), 0600u);

  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(p.ReplaceFile("PIRATES2.SAV", fresh, 2), 0);
  EXPECT_EQ(ReadFile(dir.File("PIRATES2.SAV")), "ne");
  EXPECT_EQ(ModeOf(dir.File("PIRATES2.SAV")), 0666u & ~mask);

  // The first save of a file keeps the old one next to the name saved, in its spelling; for a
  // link, beside the link; a new file has nothing to keep.
  EXPECT_EQ(Entries(dir.Path()), (Names{"PIRATES2.SAV", "pirates0.bak", "pirates0.sav",
                                        "pirates1.bak", "pirates1.sav", "real"}));
  EXPECT_EQ(Entries(dir.File("real")), (Names{"target.sav"}));
  EXPECT_EQ(ReadFile(dir.File("pirates1.bak")), "old");
  EXPECT_FALSE(std::filesystem::is_symlink(dir.File("pirates1.bak"))) << "a copy";
}

TEST_F(Files, ReplaceFileFailsCleanlyAndLeavesTheOldFile) {
  WriteFile(dir.File("pirates0.sav"), "old");
  std::filesystem::create_directory(dir.File("pirates1.sav"));
  const std::vector<uint8_t> big(1 << 20, 'n');
  p.SetIOCheck(false);
  struct Case {
    const char* name;
    int code;
  } cases[] = {
      {"PIRATES1.SAV", DosError::AccessDenied},   // a directory where the file should be
      {"PIRATES0.SAV/X", DosError::PathNotFound}, // a file where a directory should be
      {"NODIR/X.SAV", DosError::PathNotFound},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(p.ReplaceFile(c.name, big.data(), 3), c.code) << c.name;
    EXPECT_EQ(p.IOResult(), c.code) << c.name;
  }

  // A write that fails half-way (the file size limit stops root too).
  rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = big.size() / 2;
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  int code = p.ReplaceFile("PIRATES0.SAV", big.data(), static_cast<int>(big.size()));
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(code, DosError::DiskWrite);
  EXPECT_EQ(p.IOResult(), DosError::DiskWrite);

  EXPECT_EQ(ReadFile(dir.File("pirates0.sav")), "old");
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("pirates1.sav")));
  EXPECT_EQ(Entries(dir.Path()), (Names{"pirates0.sav", "pirates1.sav"}));
  EXPECT_TRUE(Entries(dir.File("pirates1.sav")).empty());

  p.SetIOCheck(true);
  EXPECT_EQ(HaltCode([&] { p.ReplaceFile("PIRATES1.SAV", big.data(), 3); }),
            DosError::AccessDenied);
  // With the check off each failure says on standard error which file and why.
  EXPECT_EQ(host.ErrorLines(),
            (Names{"Cannot save " + dir.File("pirates1.sav") + ": Is a directory",
                   "Cannot save " + dir.File("pirates0.sav/X") + ": Not a directory",
                   "Cannot save " + dir.File("NODIR/X.SAV") + ": No such file or directory",
                   "Cannot save " + dir.File("pirates0.sav") + ": File too large",
                   "Runtime error 5 saving PIRATES1.SAV: Is a directory"}));
}

} // namespace
