// Every system call of a load, a save and a slot scan made to fail in turn, in every way a
// disk fails: the editor runs on, says so, and the file on disk is the old one or the new one.
// Also the number of calls that a scan and a save make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <unistd.h>

#include "platform/files/failing_sys_calls.h"
#include "platform/files/temporaries.h"
#include "support/program_run.h"
#include "support/saves.h"

namespace {

namespace fs = std::filesystem;
using Fault = FailingSysCalls::Fault;

struct Way {
  const char* name;
  int error;
  Fault fault;
};
const Way Ways[] = {{"ENOSPC", ENOSPC, Fault::Once},
                    {"EIO", EIO, Fault::Once},
                    {"EACCES", EACCES, Fault::Once},
                    {"EINTR", EINTR, Fault::Once},
                    {"short write", 0, Fault::Short}};

bool IsTemporary(const std::string& name) { return !name.empty() && name[0] == '.'; }

// What the next start does first in the game directory.
void CleanUp(const GameDir& dir) {
  HostSysCalls host;
  std::vector<DirEntry> entries;
  int fd = OpenDirectory(host, dir.Path());
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(ListOpenDirectory(host, fd, entries));
  Temporaries::RemoveStale(host, fd, entries);
  close(fd);
}

class FileFaults : public testing::Test {
protected:
  void SetUp() override {
    WriteSlot(dir, 0, SmallGame("Ned Colder", 7000, 1));
    WriteSlot(dir, 3, SmallGame("Isa Marin", 7400, 2));
    dir.Write("PIRATES.HOF", BuildHallOfFame({{"Amos Keel", "Duke", 7}, {"Kit", "X", 9}}));
    old = dir.Read(SlotName(0));
    edited = old;
    ++edited[398];
  }
  TGameStore& Store() { return run->program->Store; }

  // One run: load slot 0, then `act` with the calls armed by `arm`, then leave.
  void RunWith(const std::function<void()>& arm, const std::function<void(Script&)>& act, bool edit,
               std::vector<std::string>* errors = nullptr) {
    Script s = Started();
    s.Key('0').Check([&, edit] {
      if (edit) {
        Store().SetByte(398, static_cast<uint8_t>(Store().Byte(398) + 1));
        Store().Modified = true;
      }
      run->platform.UseSysCalls(calls);
      arm();
    });
    act(s);
    s.Check([&] { calls.Arm(0, 0); }).Key(' ').Key('X').Key('N').Key(' ').Key(' ');
    ProgramRun r(dir.Path(), std::move(s));
    run = &r;
    EXPECT_EQ(r.Run(), 0);
    if (errors) *errors = r.host.ErrorLines();
  }

  GameDir dir;
  FailingSysCalls calls;
  ProgramRun* run = nullptr;
  std::vector<uint8_t> old, edited;
};

TEST_F(FileFaults, EveryCallOfASaveOnTheRenamePath) {
  int count = 0;
  RunWith([&] { calls.Arm(0, 0); },
          [&](Script& s) { s.Key('S').Check([&] { count = calls.Count(); }); }, true);
  ASSERT_GT(count, 8);
  for (const Way& way : Ways) {
    for (int n = 1; n <= count; ++n) {
      SetUp();
      for (const std::string& name : dir.List())
        if (name == "PIRATES0.BAK") fs::remove(dir.File(name));
      bool modified = false;
      std::string failed;
      std::vector<std::string> errors;
      RunWith([&] { calls.Arm(n, way.error, way.fault); },
              [&](Script& s) {
                s.Key('S').Check([&] {
                  modified = Store().IsModified();
                  if (calls.Log().size() >= static_cast<size_t>(n)) failed = calls.Log()[n - 1];
                });
              },
              true, &errors);
      SCOPED_TRACE(std::string(way.name) + " at call " + std::to_string(n) + ": " + failed);
      std::vector<uint8_t> now = dir.Read(SlotName(0));
      EXPECT_TRUE(now == old || now == edited) << "the old file or the new one, whole";
      if (modified) {
        EXPECT_EQ(now, old) << "a failed save left the file alone";
        EXPECT_FALSE(errors.empty()) << "and said so";
      }
      // Only a removal that failed leaves a temporary, which the next start's clean-up takes.
      if (failed == "unlink") CleanUp(dir);
      for (const std::string& name : dir.List()) EXPECT_FALSE(IsTemporary(name)) << name;
      const bool told = std::any_of(errors.begin(), errors.end(), [](const std::string& e) {
        return e.find("Cannot keep the backup") != std::string::npos;
      });
      EXPECT_TRUE(now == old || told ||
                  (dir.Exists("PIRATES0.BAK") && dir.Read("PIRATES0.BAK") == old))
          << "the old bytes under a name in sight, unless no backup could be kept";
      if (dir.Exists("PIRATES0.BAK")) {
        EXPECT_EQ(dir.Read("PIRATES0.BAK"), old);
      }
    }
  }
}

TEST_F(FileFaults, EveryCallOfASaveInPlace) {
  fs::create_hard_link(dir.File(SlotName(0)), dir.File("other name"));
  int count = 0;
  RunWith([&] { calls.Arm(0, 0); },
          [&](Script& s) { s.Key('S').Check([&] { count = calls.Count(); }); }, true);
  ASSERT_GT(count, 8);
  for (const Way& way : Ways) {
    for (int n = 1; n <= count; ++n) {
      WriteFile(dir.File(SlotName(0)), std::string(old.begin(), old.end()));
      fs::remove(dir.File("PIRATES0.BAK"));
      RunWith([&] { calls.Arm(n, way.error, way.fault); }, [&](Script& s) { s.Key('S'); }, true);
      SCOPED_TRACE(std::string(way.name) + " at call " + std::to_string(n) + ": " +
                   (calls.Log().size() >= static_cast<size_t>(n) ? calls.Log()[n - 1] : ""));
      std::vector<uint8_t> now = dir.Read(SlotName(0));
      bool backedUp = dir.Exists("PIRATES0.BAK") && dir.Read("PIRATES0.BAK") == old;
      EXPECT_TRUE(now == old || now == edited || backedUp);
      EXPECT_EQ(fs::hard_link_count(dir.File(SlotName(0))), 2u);
      for (const std::string& name : dir.List()) EXPECT_FALSE(IsTemporary(name)) << name;
    }
  }
}

// A run killed at any call of its save (every call from there on fails, as nothing more
// happens): the next run's clean-up leaves no temporary, and the bytes from before the save
// under a name in sight, the save's or its backup's. Both ways: rename and in place.
TEST_F(FileFaults, ASaveKilledAtAnyCallLeavesTheOldBytesInSight) {
  for (bool inPlace : {false, true}) {
    SetUp();
    fs::remove(dir.File("PIRATES0.BAK"));
    if (inPlace) fs::create_hard_link(dir.File(SlotName(0)), dir.File("other name"));
    int count = 0;
    RunWith([&] { calls.Arm(0, 0); },
            [&](Script& s) { s.Key('S').Check([&] { count = calls.Count(); }); }, true);
    ASSERT_GT(count, 8);
    for (int n = 1; n <= count; ++n) {
      SCOPED_TRACE(std::string(inPlace ? "in place" : "renamed") + ", killed at call " +
                   std::to_string(n));
      SetUp();
      fs::remove(dir.File("PIRATES0.BAK"));
      if (inPlace) {
        fs::remove(dir.File("other name"));
        fs::create_hard_link(dir.File(SlotName(0)), dir.File("other name"));
      }
      RunWith([&] { calls.Arm(n, EIO, Fault::Stop); }, [&](Script& s) { s.Key('S'); }, true);
      // The next run starts by taking up what the stopped one left.
      RunWith([&] { calls.Arm(0, 0); }, [](Script&) {}, false);
      for (const std::string& name : dir.List()) EXPECT_FALSE(IsTemporary(name)) << name;
      std::vector<uint8_t> now = dir.Read(SlotName(0));
      EXPECT_TRUE(now == old || now == edited) << "whole";
      EXPECT_TRUE(now == old || (dir.Exists("PIRATES0.BAK") && dir.Read("PIRATES0.BAK") == old))
          << "the old bytes in sight";
    }
  }
}

TEST_F(FileFaults, EveryCallOfALoadAndOfAScan) {
  int loadCalls = 0, scanCalls = 0;
  auto load = [&](Script& s) { s.Key('3').Check([&] { loadCalls = calls.Count(); }); };
  // Back from the hall of fame the main screen scans the directory again.
  auto scan = [&](Script& s) { s.Key('F').Key(' ').Check([&] { scanCalls = calls.Count(); }); };
  RunWith([&] { calls.Arm(0, 0); }, load, false);
  RunWith([&] { calls.Arm(0, 0); }, scan, false);
  ASSERT_GE(loadCalls, 4);
  ASSERT_GE(scanCalls, 10);
  const auto slot3 = dir.Read(SlotName(3));
  for (const Way& way : Ways) {
    for (int n = 1; n <= loadCalls; ++n) {
      SCOPED_TRACE(std::string(way.name) + " at load call " + std::to_string(n));
      RunWith([&] { calls.Arm(n, way.error, way.fault); },
              [&](Script& s) {
                s.Key('3').Check([&] {
                  const TGameStore& st = Store();
                  if (st.CaptainName() == "Isa Marin") {
                    EXPECT_EQ(st.Image.Size(), slot3.size());
                    EXPECT_TRUE(std::equal(slot3.begin(), slot3.end(), st.Image.Bytes().begin()));
                  } else {
                    EXPECT_EQ(st.CaptainName(), "Ned Colder") << "or the store as it was";
                    EXPECT_EQ(st.Image.Size(), old.size());
                  }
                });
              },
              false);
    }
    for (int n = 1; n <= scanCalls; ++n) {
      SCOPED_TRACE(std::string(way.name) + " at scan call " + std::to_string(n));
      RunWith([&] { calls.Arm(n, way.error, way.fault); },
              [&](Script& s) {
                s.Key('F').Key(' ').Check([&] {
                  const TGameStore& st = Store();
                  if (st.SlotUsed(0)) {
                    EXPECT_EQ(st.SlotCaptain[0], "Ned Colder");
                  }
                  if (st.SlotUsed(3)) {
                    EXPECT_EQ(st.SlotCaptain[3], "Isa Marin");
                  }
                  for (int k : {1, 2, 4, 5, 6, 7, 8, 9}) EXPECT_FALSE(st.SlotUsed(k));
                  EXPECT_TRUE(st.FameCount == 0 || (st.FameCount == 2 && st.Fame[1].Name == "Kit"));
                });
              },
              false);
    }
  }
  EXPECT_EQ(dir.Read(SlotName(0)), old);
}

// Written in place on a disk that fills part-way, where putting the old bytes back fails
// too: the window says the file is damaged and where its old bytes are, the game stays
// modified, and those bytes are the backup.
TEST_F(FileFaults, ADamagedFileInPlaceSaysSoOnScreen) {
  fs::create_hard_link(dir.File(SlotName(0)), dir.File("other name"));
  bool noticed = false, modified = false;
  std::vector<std::string> errors;
  RunWith([&] { calls.FillAfter(static_cast<long long>(old.size()) + 4096); },
          [&](Script& s) {
            s.Key('S').Check([&] {
              noticed = run->Pixel(470, 201) == 2;
              modified = Store().IsModified();
              calls.FillAfter(-1);
            });
          },
          true, &errors);
  EXPECT_TRUE(noticed) << "File damaged / Old bytes in PIRATES0.BAK";
  EXPECT_TRUE(modified);
  EXPECT_NE(dir.Read(SlotName(0)), old) << "the first 4096 bytes are new";
  EXPECT_EQ(dir.Read("PIRATES0.BAK"), old);
  EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& e) {
    return e.find("Cannot put the old bytes back") != std::string::npos;
  })) << testing::PrintToString(errors);
}

TEST_F(FileFaults, ADiskThatCannotBeReadEndsNothingAndSaysSo) {
  std::vector<std::string> errors;
  bool stillModified = false;
  RunWith([&] { calls.Arm(1, EIO, Fault::Stop, "read"); },
          [&](Script& s) {
            s.Key('F').Key(' ').Check([&] {
              for (int n = 0; n < SlotCount; ++n) EXPECT_FALSE(Store().SlotUsed(n));
              EXPECT_EQ(Store().FameCount, 0);
              stillModified = Store().IsModified();
            });
          },
          true, &errors);
  EXPECT_TRUE(stillModified) << "the changed game is still there";
  EXPECT_NE(std::find(errors.begin(), errors.end(),
                      "Runtime error 100 reading PIRATES3.SAV: Input/output error"),
            errors.end())
      << testing::PrintToString(errors);
}

// One listing serves a scan; each file is opened, read and closed once. A save makes the
// calls its safety needs and no more: it lists the directory for stale temporaries and the
// backup's spelling, looks at what stands there (the name, the file opened, measured, its
// flags, whether we may write it, its bytes to compare with what was loaded), makes the
// temporary ours (created, locked, checked), gives it the old file's mode, extended
// attributes and flags, writes and flushes it, looks once more, gives the old file a second
// name of ours (locked, linked, checked), exchanges the two, checks what came out (its state
// and its bytes), takes what it wrote, closes, places or drops the second name, flushes the
// directory and drops the old file's name of ours.
TEST_F(FileFaults, CallsOfAScanAndOfASave) {
  for (int n : {1, 2, 4, 5, 7}) WriteSlot(dir, n, SmallGame("Slot " + std::to_string(n)));
  int scan = 0, firstSave = 0, save = 0;
  std::vector<std::string> scanLog, saveLog;
  RunWith([&] { calls.Arm(0, 0); },
          [&](Script& s) {
            s.Check([&] {
              Store().ScanSlots(true);
              scan = calls.Count();
              scanLog = calls.Log();
              calls.Arm(0, 0);
              run->program->SaveGame();
              firstSave = calls.Count();
              calls.Arm(0, 0);
              run->program->SaveGame();
              save = calls.Count();
              saveLog = calls.Log();
            });
          },
          false);
  // Seven files (0, 1, 2, 3, 4, 5, 7 and the hall of fame is the eighth): a listing of four
  // calls and three a file.
  EXPECT_EQ(scan, 4 + 8 * 3) << testing::PrintToString(scanLog);
  EXPECT_LE(save, 33) << testing::PrintToString(saveLog);
  EXPECT_EQ(firstSave, save) << "the backup: the second name renamed instead of removed";
}

} // namespace
