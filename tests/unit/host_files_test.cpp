// The editor with a real user's files, end to end: saves go back where they came from, odd
// files in the places of the game's files, sizes beyond 32 bits, names in two spellings, host
// paths in the PATH dialog, and nothing a screen does ends the program.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/sys_calls.h"
#include "platform/pascal_string.h"
#include "platform/posix_signals.h"
#include "support/graphics_session.h"
#include "support/program_run.h"
#include "support/saves.h"

namespace {

namespace fs = std::filesystem;
constexpr uint8_t Yellow = 14, Red = 4;

// Set only while RunToEnd is running a script, so that checks without captures can reach the
// program. It is null at other times, so Store() may be called only from a script's steps.
ProgramRun* current = nullptr;
TGameStore& Store() { return current->program->Store; }

// Sets `current` before Run(), because the script's checks execute inside it. The script must also
// have finished: an exit code of 0 alone would not show that every check ran.
void RunToEnd(const std::string& dir, Script script) {
  ProgramRun r(dir, std::move(script));
  current = &r;
  EXPECT_EQ(r.Run(), 0);
  EXPECT_TRUE(r.host.ScriptFinished());
  current = nullptr;
}

// The bytes a file must hold after one Edit and a save: byte 398 is one higher, with 255 wrapping
// to 0, and all others are the same. The argument is a copy, so the caller's original stays
// usable.
std::vector<uint8_t> Edited(std::vector<uint8_t> bytes) {
  ++bytes[398];
  return bytes;
}

// An edit, as a screen would make it.
Script& Edit(Script& s) {
  // The sum is cast back to a byte, so it wraps as the increment in Edited does. Modified is set
  // along with the byte, since the save question and the checks of IsModified() depend on it. The
  // script is returned so that a chain can go on from here.
  return s.Check([] {
    Store().SetByte(398, static_cast<uint8_t>(Store().Byte(398) + 1));
    Store().Modified = true;
  });
}

// Both directories have a slot 1, so a save that joined the current path and the slot number would
// land on the wrong captain's file. The edit is made before PATH and saved after it.
TEST(HostFiles, ASaveAfterPathGoesBackToTheFileItCameFrom) {
  GameDir first, second;
  WriteSlot(first, 1, SmallGame("First"));
  WriteSlot(second, 1, SmallGame("Second", 7100));
  const auto firstBytes = first.Read(SlotName(1)), secondBytes = second.Read(SlotName(1));
  Script s = Started();
  s.Key('1');
  Edit(s)
      .Key('P')
      .Keys(second.Path() + "\r")
      .Check([&] {
        // The stored path ends in a slash although the typed one does not.
        EXPECT_EQ(Store().Path, second.Path() + "/");
        EXPECT_EQ(Store().SlotCaptain[1], "Second") << "the list shows the new directory";
      })
      .Key('S')
      .Check([] { EXPECT_FALSE(Store().IsModified()); })
      .Key('X')
      .Key(' ');
  RunToEnd(first.Path(), s);
  EXPECT_EQ(first.Read(SlotName(1)), Edited(firstBytes));
  EXPECT_EQ(second.Read(SlotName(1)), secondBytes);
  // A backup here would show that the save had worked in the second directory, even if the slot's
  // own bytes came out unchanged.
  EXPECT_FALSE(second.Exists("PIRATES1.BAK"));
}

// A game directory whose path is longer than the box, reached with PATH: typed whole, its
// saves listed, and the box shows the path's end.
TEST(HostFiles, PathReachesADirectoryOfAHundredCharacters) {
  GameDir home, there;
  const std::string sub(100 - there.Path().size() - 1, 'g'), deep = there.File(sub);
  ASSERT_EQ(deep.size(), 100u);
  fs::create_directory(deep);
  there.Write(sub + "/" + SlotName(4), BuildSave(SmallGame("Far Away")));
  Script s = Started();
  s.Key('P').Keys(deep + "\r").Check([&] {
    EXPECT_EQ(Store().Path, deep + "/");
    EXPECT_EQ(Store().SlotCaptain[4], "Far Away") << "its saves listed";
  });
  s.Key('X').Key(' ');
  RunToEnd(home.Path(), s);
}

// Opening a FIFO for reading normally blocks until a writer comes, so a scan that opened one would
// hang here. The slots cover the exact spelling (2), lower case (3), a link to a FIFO (4) and a
// directory (5).
TEST(HostFiles, FifosAndDirectoriesInThePlaceOfTheFilesCountAsAbsent) {
  GameDir dir;
  WriteSlot(dir, 0, SmallGame("Ned Colder"));
  ASSERT_EQ(mkfifo(dir.File(SlotName(2)).c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(dir.File("pirates3.sav").c_str(), 0644), 0);
  // The target is a bare name, which resolves in the link's own directory. A check of the link
  // itself, not of what it leads to, would miss this FIFO.
  fs::create_symlink(SlotName(2), dir.File(SlotName(4)));
  ASSERT_EQ(mkfifo(dir.File("PIRATES.HOF").c_str(), 0644), 0);
  fs::create_directory(dir.File(SlotName(5)));
  Script s = Started();
  s.Check([] {
     // Slot 1 has no file at all and must look the same as the odd ones. Slot 0 shows that they do
     // not stop the scan from finding a real save.
     for (int n = 1; n < SlotCount; ++n) EXPECT_FALSE(Store().SlotUsed(n)) << n;
     EXPECT_TRUE(Store().SlotUsed(0));
     EXPECT_EQ(Store().FameCount, 0);
   })
      .Key('F')
      .Key(' ')
      .Key('2') // nothing to load
      .Check([] { EXPECT_FALSE(Store().IsLoaded()); })
      .Key('0');
  // The edit gives the save something to write and leaves the game modified after the refusal,
  // which is why leaving takes an N as well.
  Edit(s)
      .Check([&] {
        // The loaded game's file turns into a FIFO: the save refuses it, and does not block.
        fs::remove(dir.File(SlotName(0)));
        // mkfifo fails on a name that exists, so the file has to be removed first.
        ASSERT_EQ(mkfifo(dir.File(SlotName(0)).c_str(), 0644), 0);
      })
      .Key('S')
      .Key(' ')
      .Check([] { EXPECT_TRUE(Store().IsModified()); })
      .Key('X')
      .Key('N')
      .Key(' ');
  RunToEnd(dir.Path(), s);
  // A save that put a new file in place by renaming would have replaced the FIFO with a regular
  // file.
  EXPECT_TRUE(fs::is_fifo(dir.File(SlotName(0))));
}

TEST(HostFiles, SizesBeyondThirtyTwoBitsAreNeverCut) {
  GameDir dir;
  WriteSlot(dir, 0, SmallGame("Ned Colder"));
  const auto original = dir.Read(SlotName(0));
  dir.Write(SlotName(5), BuildSave(SmallGame("Huge")));
  constexpr off_t Huge = (off_t{1} << 32) + 7000, Fame = (off_t{1} << 32) - 70;
  ASSERT_EQ(truncate(dir.File(SlotName(5)).c_str(), Huge), 0);
  WriteFile(dir.File("PIRATES.HOF"), std::string(70, 'x'));
  ASSERT_EQ(truncate(dir.File("PIRATES.HOF").c_str(), Fame), 0);
  ASSERT_EQ(fs::file_size(dir.File(SlotName(5))), static_cast<uintmax_t>(Huge));
  Script s = Started();
  s.Check([] { EXPECT_EQ(Store().FameCount, 0) << "not a multiple of 70 records of 700"; })
      .Key('0')
      .Key('5')
      .Check([] {
        EXPECT_EQ(Store().CaptainName(), "Ned Colder") << "the huge file is not loaded";
        EXPECT_EQ(Store().Image.Size(), 7000);
      })
      .Key('S')
      .Check([&] {
        // The loaded game's file grows past any save: it is never written over.
        ASSERT_EQ(truncate(dir.File(SlotName(0)).c_str(), Huge), 0);
      })
      .Key('S')
      .Check([] { EXPECT_GT(current->Count(440, 229, 615, 236, Yellow), 30) << "a reason"; })
      .Key(' ')
      .Check([&] {
        EXPECT_EQ(fs::file_size(dir.File(SlotName(0))), static_cast<uintmax_t>(Huge));
        ASSERT_EQ(truncate(dir.File(SlotName(0)).c_str(), 7000), 0);
      })
      .Key('X')
      .Key(' ');
  RunToEnd(dir.Path(), s);
  EXPECT_EQ(fs::file_size(dir.File(SlotName(5))), static_cast<uintmax_t>(Huge));
  EXPECT_EQ(fs::file_size(dir.File("PIRATES.HOF")), static_cast<uintmax_t>(Fame));
  EXPECT_EQ(dir.Read(SlotName(0)), original);
}

// The file has to vanish between the question and its answer: the list still shows slot 1 as used
// when the key is pressed, and the load that follows the save finds nothing.
TEST(HostFiles, ASelectedSlotWhoseFileVanishesEndsNothing) {
  GameDir dir;
  WriteSlot(dir, 0, SmallGame("Ned Colder"));
  WriteSlot(dir, 1, SmallGame("Gone Soon"));
  Script s = Started();
  s.Key('0');
  Edit(s)
      .Key('1') // asks first; meanwhile slot 1's file goes
      .Check([&] { fs::remove(dir.File(SlotName(1))); })
      .Key('Y') // saves, rescans keeping the selection, and finds nothing to load
      .Check([] {
        // From here the selection and the loaded game differ: slot 1 is selected but empty, while
        // slot 0's game stays in the store.
        EXPECT_EQ(Store().SelectedSlot(), 1);
        EXPECT_FALSE(Store().SlotUsed(1));
        EXPECT_EQ(Store().CaptainName(), "Ned Colder");
      })
      .Click(100, 300) // redraws the old selection's line: once a throw
      .Key('1')
      .Key('L')
      .Check([] { EXPECT_EQ(Store().CaptainName(), "Ned Colder"); })
      .Key('X')
      .Key(' ');
  RunToEnd(dir.Path(), s);
}

// Positions count from 1. Copy treats a start below 1 as 1 and keeps the full count, so "abc", -5,
// 1 gives "a", while Delete removes nothing for such a start. A count past the end stops at the
// end, and one of zero or less does nothing.
TEST(HostFiles, PascalStringRoutinesNeverFail) {
  struct Case {
    const char* s;
    int index, count;
    const char* copy;
    const char* deleted;
  } cases[] = {
      {"PIRATES1.SAV", 8, 1, "1", "PIRATES.SAV"},
      {"", 8, 1, "", ""},
      {"abc", 0, 2, "ab", "abc"},
      {"abc", -5, 1, "a", "abc"},
      {"abc", 3, 99, "c", "ab"},
      {"abc", 4, 1, "", "abc"},
      {"abc", 2, 0, "", "abc"},
      {"abc", 2, -1, "", "abc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Copy(c.s, c.index, c.count), c.copy) << c.s << " " << c.index << " " << c.count;
    // Delete changes its string in place, so each row works on its own copy.
    std::string d = c.s;
    Delete(d, c.index, c.count);
    EXPECT_EQ(d, c.deleted) << c.s << " " << c.index << " " << c.count;
  }
  std::string s = "ad";
  Insert("bc", s, 2);
  EXPECT_EQ(s, "abcd");
  // A position below 1 inserts at the front and one past the end appends.
  Insert("<", s, 0);
  Insert(">", s, 99);
  EXPECT_EQ(s, "<abcd>");
  // The last argument limits the length of the result: "<xyzabcd>" has nine characters and is cut
  // to seven.
  Insert("xyz", s, 2, 7);
  EXPECT_EQ(s, "<xyzabc");
}

TEST(HostFiles, ScanLoadAndHallOfFameOnlyRead) {
  GameDir dir;
  WriteSlot(dir, 0, SmallGame("Ned Colder"));
  WriteSlot(dir, 3, SmallGame("Isa Marin"));
  dir.Write("PIRATES.HOF", BuildHallOfFame({{"Amos Keel", "Duke", 7}}));
  // The watch starts after the files are written, so the setup's own changes are not seen. Without
  // IN_NONBLOCK the read at the end would wait forever in the good case, when there are no events.
  int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, dir.Path().c_str(),
                              IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE),
            0);
  Script s = Started();
  // Loads two slots, opens the hall of fame and enters the same directory again in PATH, which
  // makes the program scan it a second time.
  s.Key('0').Key('3').Key('F').Key(' ').Key('P').Keys(dir.Path() + "\r").Key('X').Key(' ');
  RunToEnd(dir.Path(), s);
  char events[4096];
  // With no event queued, a non-blocking read returns -1. IN_CLOSE_WRITE in the mask also catches
  // a file that was opened for writing but never written.
  EXPECT_EQ(read(watch, events, sizeof events), -1) << "a file watcher saw a change";
  close(watch);
}

// Needs a file system that tells upper from lower case, since otherwise the two spellings would be
// one file. In byte order 'P' (80) comes before 'p' (112), so "Pirates2.sav" wins over
// "pirates2.SAV".
TEST(HostFiles, TheNameSpelledExactlyIsTakenFirst) {
  GameDir dir;
  WriteSlot(dir, 1, SmallGame("Exact"));
  dir.Write("pirates1.sav", BuildSave(SmallGame("Lower")));
  dir.Write("Pirates2.sav", BuildSave(SmallGame("Neither")));
  dir.Write("pirates2.SAV", BuildSave(SmallGame("Nor")));
  const auto lower = dir.Read("pirates1.sav");
  const auto exact = dir.Read(SlotName(1));
  Script s = Started();
  s.Check([] {
     EXPECT_EQ(Store().SlotCaptain[1], "Exact");
     // Two spellings, neither exact nor in lower case: the first in byte order.
     EXPECT_EQ(Store().SlotCaptain[2], "Neither");
   }).Key('1');
  Edit(s).Key('S').Key('X').Key(' ');
  RunToEnd(dir.Path(), s);
  EXPECT_EQ(dir.Read(SlotName(1)), Edited(exact));
  EXPECT_EQ(dir.Read("pirates1.sav"), lower);
}

// The yellow pixels of `text` drawn where the directory box shows it.
PixelSet Drawn(const std::string& text) {
  // A fresh session holds nothing but this text, so its yellow pixels can be compared as a set
  // with those of the box.
  GraphicsSession s;
  s.p.SetTextJustify(LeftText, CenterText);
  s.p.SetColor(Yellow);
  s.p.OutTextXY(136, 29, text);
  return s.PixelsOf(Yellow);
}

// Collects screen coordinates, not offsets into the box, so that the result matches what Drawn
// returns. The bounds are inclusive and lie around the text's start at (136, 29).
PixelSet InBox(ProgramRun& r, uint8_t color) {
  PixelSet set;
  for (int y = 20; y <= 36; ++y)
    for (int x = 128; x <= 624; ++x)
      if (r.Pixel(x, y) == color) set.insert({x, y});
  return set;
}

// HOME points at the temporary directory for the whole run, so that "~" leads to known names.
// Paths are typed in the wrong case on purpose, and the expected ones have the spelling on disk.
TEST(HostFiles, PathTakesHostPathsAndShowsTheRealDirectory) {
  GameDir home;
  fs::create_directories(home.File("Games/My Games-1/deep"));
  fs::create_symlink("Games/My Games-1/deep", home.File("link"));
  WriteSlot(home, 4, SmallGame("At Home"));
  const char* oldHome = std::getenv("HOME");
  // Copied because setenv may invalidate the pointer that getenv returned. After that `oldHome`
  // serves only to tell whether HOME was set.
  std::string savedHome = oldHome ? oldHome : "";
  setenv("HOME", home.Path().c_str(), 1);
  // Makes the full path 78 characters long whatever the temporary directory is called: its n
  // characters, "/Games/", 70 - n letters and a slash. This needs a home path shorter than 70
  // characters, as the subtraction is unsigned.
  std::string longName(70 - home.Path().size(), 'n');
  fs::create_directory(home.File("Games/" + longName));
  const std::string longPath = home.File("Games/" + longName) + "/";
  auto pathIs = [](std::string want) {
    // Captures the text by value because the check runs later, when the script does.
    return [want] {
      EXPECT_EQ(Store().Path, want);
      // Up to 60 characters are shown whole. The 78 of the long path become "..." and the last 57,
      // which is 60 again.
      EXPECT_EQ(InBox(*current, Yellow),
                Drawn(want.size() <= 60 ? want : "..." + want.substr(want.size() - 57)));
    };
  };
  Script s = Started();
  s.Key('P')
      .Keys("~/games\r")
      .Check(pathIs(home.File("Games/")))
      .Key('P')
      .Keys("MY GAMES-1\r")
      .Check(pathIs(home.File("Games/My Games-1/")))
      .Key('P')
      .Keys("..\r")
      .Check(pathIs(home.File("Games/")))
      .Key('P')
      .Keys(".\r")
      .Check(pathIs(home.File("Games/")))
      .Key('P')
      .Keys("~\r")
      .Check(pathIs(home.Path() + "/"))
      .Check([] { EXPECT_TRUE(Store().SlotUsed(4)); })
      .Key('P')
      .Keys("LINK\r") // a link is followed, and ".." then leaves its target, as on the host
      .Check(pathIs(home.File("Games/My Games-1/deep/")))
      .Key('P')
      .Keys("..\r")
      .Check(pathIs(home.File("Games/My Games-1/")))
      .Key('P')
      .Keys("../" + longName + "\r")
      .Check(pathIs(longPath))
      .Key('P')
      .Keys("NO SUCH\r")
      .Check([] {
        // The reason takes the place of the path for a while and the path itself must not change,
        // so the check after the idle time expects the old directory back.
        EXPECT_GT(InBox(*current, Red).size(), 100u) << "the reason, in red";
        EXPECT_TRUE(InBox(*current, Yellow).empty());
      })
      .Idle(2500)
      .Check(pathIs(longPath))
      .Key('X')
      .Key(' ');
  RunToEnd(home.Path(), s);
  // A HOME that was not set is removed again, since an empty value is not the same as none.
  if (oldHome)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
}

// The click and the key arrive in one pass, and leaving the fame screen has to use up both.
TEST(HostFiles, FameTakesTheKeyPressedWithTheMouse) {
  GameDir dir;
  WriteSlot(dir, 0, SmallGame("Ned Colder"));
  Script s = Started();
  s.Key('0')
      .Key('F')
      .Click(300, 300)
      .Key('A')
      .Together() // would open the alter screen if it reached the main screen
      .Check([] { EXPECT_EQ(current->platform.GetBkColor(), 0) << "on the main screen"; })
      .Key('X')
      .Key(' ');
  RunToEnd(dir.Path(), s);
}

} // namespace

namespace {

// A wait on the file system that a signal interrupts is taken up again, but not once a stop
// signal has come: SIGTERM ends the program even where a file system keeps answering EINTR.
// In a child process, so that the signal stays its own.
TEST(HostFiles, AStopSignalEndsTheRetriesOfAnInterruptedCall) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int calls = 0;
    auto interrupted = [&] {
      errno = EINTR;
      return ++calls < 1000 ? -1 : 0;
    };
    if (Retrying(interrupted) != 0 || calls != 1000) _exit(3);
    PosixSignals::CatchStopSignals();
    raise(SIGTERM);
    calls = 0;
    const int result = Retrying(interrupted);
    _exit(result == -1 && errno == EINTR && calls == 1 ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
