// Another program writes the loaded game's file while it is loaded here: the game itself, a
// second editor, a file manager. The editor never writes over what it did not read without
// asking; NO leaves the other writer's bytes, YES keeps them as the backup.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/failing_sys_calls.h"
#include "support/program_run.h"
#include "support/saves.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
constexpr uint8_t Yellow = 14, Red = 4;

struct Change {
  const char* what;
  // Changes the directory; gives the bytes the save's name now leads to (none: gone).
  std::function<std::optional<Bytes>(const GameDir&)> apply;
};

Bytes OtherGame(int size = 7000) { return BuildSave(SmallGame("Other Hand", size, 9)); }

std::optional<Bytes> Rewrite(const GameDir& d, const Bytes& bytes) {
  WriteFile(d.File(SlotName(0)), std::string(bytes.begin(), bytes.end()));
  return bytes;
}

// A second editor: loads the slot, changes a value, saves and leaves.
std::optional<Bytes> SecondEditor(const GameDir& d) {
  ProgramRun* run = nullptr;
  ProgramRun other(d.Path(), Started()
                                 .Key('0')
                                 .Check([&] {
                                   TGameStore& s = run->program->Store;
                                   s.SetByte(399, static_cast<uint8_t>(s.Byte(399) + 7));
                                   s.Modified = true;
                                 })
                                 .Key('S')
                                 .Key('X')
                                 .Key(' '));
  run = &other;
  EXPECT_EQ(other.Run(), 0);
  return d.Read(SlotName(0));
}

const Change Changes[] = {
    {"rewritten by the game", [](const GameDir& d) { return Rewrite(d, OtherGame()); }},
    {"rewritten with its old time put back",
     [](const GameDir& d) {
       struct stat before;
       stat(d.File(SlotName(0)).c_str(), &before);
       auto bytes = Rewrite(d, OtherGame());
       const timespec times[2] = {before.st_atim, before.st_mtim};
       utimensat(AT_FDCWD, d.File(SlotName(0)).c_str(), times, 0);
       return bytes;
     }},
    {"grown", [](const GameDir& d) { return Rewrite(d, OtherGame(7500)); }},
    {"cut short, the game in the middle of writing",
     [](const GameDir& d) {
       Bytes b = d.Read(SlotName(0));
       b.resize(100);
       return Rewrite(d, b);
     }},
    {"deleted",
     [](const GameDir& d) -> std::optional<Bytes> {
       fs::remove(d.File(SlotName(0)));
       return std::nullopt;
     }},
    {"another game copied over it as a new file",
     [](const GameDir& d) {
       d.Write("copy.tmp", OtherGame());
       fs::rename(d.File("copy.tmp"), d.File(SlotName(0)));
       return std::optional<Bytes>(OtherGame());
     }},
    {"saved by a second editor", SecondEditor},
};

// One game directory with slot 0 loaded and changed here.
class Session {
public:
  Session() {
    WriteSlot(dir, 0, SmallGame("Ned Colder", 7000, 1));
    original = dir.Read(SlotName(0));
    ours = original;
    ++ours[398];
  }
  TGameStore& Store() { return run->program->Store; }
  void Edit() {
    Store().SetByte(398, static_cast<uint8_t>(Store().Byte(398) + 1));
    Store().Modified = true;
  }

  // The question through a link: three lines, the path it would write in the middle, and the
  // last one wider when that lies outside the game directory.
  void ExpectLinkQuestion(bool outside) {
    ++questions;
    EXPECT_EQ(run->Pixel(476, 124), Red) << "the dialog's face";
    EXPECT_GT(run->Count(480, 124, 615, 131, Yellow), 40) << "the first line";
    EXPECT_GT(run->Count(480, 134, 615, 141, Yellow), 30) << "the path";
    const int width = 8 * (outside ? 17 : 12);
    EXPECT_GT(run->Count(548 - width / 2, 144, 548 + width / 2 - 1, 151, Yellow), width);
    const int beyond = run->Count(480, 144, 548 - 8 * 12 / 2 - 1, 151, Yellow);
    EXPECT_EQ(beyond > 0, outside) << (outside ? "Save outside dir?" : "Save anyway?");
  }

  // The question is on the screen: the dialog, its two lines in yellow, YES and NO.
  void ExpectQuestion(bool gone) {
    ++questions;
    EXPECT_EQ(run->Pixel(476, 124), Red) << "the dialog's face";
    const int width = 8 * (gone ? 13 : 16);
    EXPECT_GT(run->Count(548 - width / 2, 129, 548 + width / 2 - 1, 136, Yellow), width)
        << (gone ? "File is gone." : "Changed on disk.");
    EXPECT_GT(run->Count(500, 141, 595, 148, Yellow), 60) << "Save anyway?";
    EXPECT_EQ(run->Count(0, 141, 470, 148, Yellow), 0);
  }

  // Loads slot 0 and changes a value; the other writer comes before SAVE, or while the save
  // question stands, before its YES; then the answer to the question about the file.
  void Run(const Change& change, bool atTheSaveQuestion, bool yes) {
    Script s = Started();
    s.Key('0').Check([this] { Edit(); });
    auto apply = [this, &change] { theirs = change.apply(dir); };
    if (atTheSaveQuestion)
      s.Key('X').Check(apply).Key('Y');
    else
      s.Check(apply).Key('S');
    s.Check([this] { ExpectQuestion(!theirs); }).Key(yes ? 'Y' : 'N').Check([this, yes] {
      EXPECT_EQ(Store().IsModified(), !yes);
    });
    if (!yes) s.Key('X').Key('N');
    if (yes && !atTheSaveQuestion) s.Key('X');
    s.Key(' ');
    Finish(std::move(s));
  }

  // Slot 0 loaded and changed, then rewritten by the game with `theirs`, then SAVE: the
  // question stands.
  Script ChangedOnDisk(const Bytes& theirs) {
    Script script = Started();
    script.Key('0')
        .Check([this, theirs] {
          Edit();
          Rewrite(dir, theirs);
        })
        .Key('S')
        .Check([this] { ExpectQuestion(false); });
    return script;
  }

  void Finish(Script s) {
    ProgramRun r(dir.Path(), std::move(s));
    run = &r;
    EXPECT_EQ(r.Run(), 0);
    EXPECT_TRUE(r.host.ScriptFinished());
    run = nullptr;
  }

  std::optional<Bytes> Now() const {
    if (!fs::exists(dir.File(SlotName(0)))) return std::nullopt;
    return dir.Read(SlotName(0));
  }

  GameDir dir;
  ProgramRun* run = nullptr;
  Bytes original, ours;
  std::optional<Bytes> theirs;
  int questions = 0;
};

bool Names(const Change& c, const char* word) {
  return std::string(c.what).find(word) != std::string::npos;
}

TEST(SecondWriter, NoLeavesTheOtherWritersBytes) {
  for (bool atTheSaveQuestion : {false, true}) {
    for (const Change& change : Changes) {
      SCOPED_TRACE(std::string(change.what) + (atTheSaveQuestion ? ", at the save question" : ""));
      Session s;
      s.Run(change, atTheSaveQuestion, false);
      EXPECT_EQ(s.questions, 1);
      EXPECT_EQ(s.Now(), s.theirs) << "nothing written";
      if (!Names(change, "second editor")) {
        EXPECT_FALSE(s.dir.Exists("PIRATES0.BAK"));
      }
      if (Names(change, "link")) {
        EXPECT_TRUE(fs::is_symlink(s.dir.File(SlotName(0))));
      }
    }
  }
}

TEST(SecondWriter, YesKeepsTheOtherWritersBytesAsTheBackup) {
  for (bool atTheSaveQuestion : {false, true}) {
    for (const Change& change : Changes) {
      SCOPED_TRACE(std::string(change.what) + (atTheSaveQuestion ? ", at the save question" : ""));
      Session s;
      s.Run(change, atTheSaveQuestion, true);
      EXPECT_EQ(s.questions, 1);
      EXPECT_EQ(s.Now(), std::optional<Bytes>(s.ours));
      if (s.theirs) {
        ASSERT_TRUE(s.dir.Exists("PIRATES0.BAK"));
        EXPECT_EQ(s.dir.Read("PIRATES0.BAK"), *s.theirs) << "what was on disk, kept";
        EXPECT_FALSE(fs::is_symlink(s.dir.File("PIRATES0.BAK")));
      } else {
        EXPECT_FALSE(s.dir.Exists("PIRATES0.BAK")) << "nothing was there to keep";
      }
      if (Names(change, "link")) {
        EXPECT_TRUE(fs::is_symlink(s.dir.File(SlotName(0)))) << "the link stays";
        EXPECT_EQ(s.dir.Read("other.sav"), s.ours) << "and its target is the saved file";
      }
      for (const std::string& name : s.dir.List()) EXPECT_NE(name[0], '.') << name;
    }
  }
}

// After a YES the file is ours again: the next save asks nothing and keeps the backup that
// holds the other writer's bytes.
TEST(SecondWriter, AfterYesTheNextSaveAsksNothing) {
  Session s;
  const Bytes theirs = OtherGame();
  Script script = s.ChangedOnDisk(theirs);
  script
      .Close() // ignored while the question stands, as during the save question
      .Check([&] { s.ExpectQuestion(false); })
      .Key('Y')
      .Check([&] { s.Edit(); })
      .Key('S')
      .Check([&] { EXPECT_FALSE(s.Store().IsModified()) << "saved without a question"; })
      .Key('X')
      .Key(' ');
  s.Finish(std::move(script));
  EXPECT_EQ(s.questions, 2);
  ++s.ours[398];
  EXPECT_EQ(s.dir.Read(SlotName(0)), s.ours);
  EXPECT_EQ(s.dir.Read("PIRATES0.BAK"), theirs);
}

} // namespace

namespace {

// A saved game that is a link: followed at load, its target remembered. A link that leads
// elsewhere at SAVE, or nowhere, is a changed file; the link itself stays as it is.
TEST(SecondWriter, ALinkThatLeadsElsewhereOrNowhereAsksFirst) {
  struct Case {
    const char* change;
    std::function<void(Session&)> apply;
    bool gone;
  } cases[] = {
      {"retargeted",
       [](Session& s) {
         s.dir.Write("b.sav", OtherGame());
         fs::remove(s.dir.File(SlotName(0)));
         fs::create_symlink("b.sav", s.dir.File(SlotName(0)));
       },
       false},
      {"its target deleted", [](Session& s) { fs::remove(s.dir.File("a.sav")); }, true},
  };
  for (const Case& c : cases) {
    for (bool yes : {false, true}) {
      SCOPED_TRACE(std::string(c.change) + (yes ? ", YES" : ", NO"));
      Session s;
      s.dir.Write("a.sav", s.original);
      fs::remove(s.dir.File(SlotName(0)));
      fs::create_symlink("a.sav", s.dir.File(SlotName(0)));
      Script script = Started();
      script.Key('0')
          .Check([&] {
            s.Edit();
            c.apply(s);
          })
          .Key('S')
          .Check([&] { s.ExpectLinkQuestion(false); })
          .Key(yes ? 'Y' : 'N');
      if (!yes) script.Key('X').Key('N');
      if (yes) script.Key('X');
      script.Key(' ');
      s.Finish(std::move(script));
      EXPECT_EQ(s.questions, 1);
      EXPECT_TRUE(fs::is_symlink(s.dir.File(SlotName(0))));
      const std::string target = c.gone ? "a.sav" : "b.sav";
      if (yes) {
        EXPECT_EQ(s.dir.Read(target), s.ours) << "written where the link leads now";
        EXPECT_EQ(s.dir.Exists("PIRATES0.BAK"), !c.gone);
        if (!c.gone) {
          EXPECT_EQ(s.dir.Read("PIRATES0.BAK"), OtherGame());
        }
      } else {
        EXPECT_EQ(s.dir.Exists(target), !c.gone);
        if (!c.gone) {
          EXPECT_EQ(s.dir.Read(target), OtherGame());
        }
        EXPECT_FALSE(s.dir.Exists("PIRATES0.BAK"));
      }
      if (!c.gone) {
        EXPECT_EQ(s.dir.Read("a.sav"), s.original) << "the old target untouched";
      }
    }
  }
}

} // namespace

namespace {

// YES writes over the other writer's file only once that file is kept: where its backup
// cannot be made, nothing is written and the save says why.
TEST(SecondWriter, WithoutItsBackupTheOtherWritersFileIsNotWrittenOver) {
  Session s;
  fs::create_directory(s.dir.File("PIRATES0.BAK"));
  WriteFile(s.dir.File("PIRATES0.BAK/inside"), "x");
  const Bytes theirs = OtherGame();
  bool failureShown = false;
  Script script = s.ChangedOnDisk(theirs);
  script.Key('Y')
      .Check([&] {
        failureShown = s.run->Pixel(470, 201) == 2;
        EXPECT_TRUE(s.Store().IsModified());
      })
      .Key(' ')
      .Key('X')
      .Key('N')
      .Key(' ');
  s.Finish(std::move(script));
  EXPECT_TRUE(failureShown) << "Save failed: Cannot keep the backup";
  EXPECT_EQ(s.dir.Read(SlotName(0)), theirs);
  EXPECT_EQ(s.dir.List(), (std::vector<std::string>{"PIRATES0.BAK", "PIRATES0.SAV"}));
}

} // namespace

namespace {

// A name that was a file when the game was loaded and is a link now is never written
// through, with or without a question: the save fails and says so.
TEST(SecondWriter, AFileThatBecameALinkIsNeverWrittenThrough) {
  Session s;
  bool failureShown = false;
  Script script = Started();
  script.Key('0')
      .Check([&] {
        s.Edit();
        s.dir.Write("other.sav", OtherGame());
        fs::remove(s.dir.File(SlotName(0)));
        fs::create_symlink("other.sav", s.dir.File(SlotName(0)));
      })
      .Key('S')
      .Check([&] {
        failureShown = s.run->Pixel(470, 201) == 2;
        EXPECT_TRUE(s.Store().IsModified());
      })
      .Key(' ')
      .Key('X')
      .Key('N')
      .Key(' ');
  s.Finish(std::move(script));
  EXPECT_TRUE(failureShown) << "Save failed: File is now a link";
  EXPECT_EQ(s.questions, 0);
  EXPECT_TRUE(fs::is_symlink(s.dir.File(SlotName(0))));
  EXPECT_EQ(s.dir.Read("other.sav"), OtherGame());
  EXPECT_FALSE(s.dir.Exists("PIRATES0.BAK"));
}

// Loaded through a link that now leads out of the game directory: the question says so.
TEST(SecondWriter, ALinkThatNowLeadsOutsideSaysSo) {
  Session s;
  GameDir elsewhere;
  s.dir.Write("a.sav", s.original);
  elsewhere.Write("b.sav", OtherGame());
  fs::remove(s.dir.File(SlotName(0)));
  fs::create_symlink("a.sav", s.dir.File(SlotName(0)));
  Script script = Started();
  script.Key('0')
      .Check([&] {
        s.Edit();
        fs::remove(s.dir.File(SlotName(0)));
        fs::create_symlink(elsewhere.File("b.sav"), s.dir.File(SlotName(0)));
      })
      .Key('S')
      .Check([&] { s.ExpectLinkQuestion(true); })
      .Key('N')
      .Key('X')
      .Key('N')
      .Key(' ');
  s.Finish(std::move(script));
  EXPECT_EQ(s.questions, 1);
  EXPECT_EQ(elsewhere.Read("b.sav"), OtherGame());
}

} // namespace

namespace {

// After YES, a save that fails leaves the old backup as it was: the other writer's version
// becomes the backup only once the save has gone through.
TEST(SecondWriter, AFailedSaveAfterYesLeavesTheOldBackup) {
  Session s;
  s.dir.Write("PIRATES0.BAK", OtherGame(7100));
  const Bytes theirs = OtherGame();
  FailingSysCalls full;
  bool failureShown = false;
  Script script = s.ChangedOnDisk(theirs);
  script
      .Check([&] {
        s.run->platform.UseSysCalls(full);
        full.Arm(1, ENOSPC, FailingSysCalls::Fault::Stop, "write");
      })
      .Key('Y')
      .Check([&] {
        failureShown = s.run->Pixel(470, 201) == 2;
        full.Arm(0, 0);
      })
      .Key(' ')
      .Key('X')
      .Key('N')
      .Key(' ');
  s.Finish(std::move(script));
  EXPECT_TRUE(failureShown) << "Save failed: Disk is full";
  EXPECT_EQ(s.dir.Read(SlotName(0)), theirs);
  EXPECT_EQ(s.dir.Read("PIRATES0.BAK"), OtherGame(7100)) << "the old backup as it was";
  EXPECT_EQ(s.dir.List(), (std::vector<std::string>{"PIRATES0.BAK", "PIRATES0.SAV"}));
}

} // namespace
