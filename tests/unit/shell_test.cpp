// Start-up and shut-down: the failure screen without graphics, the opening screen, the credits
// screen, and saves that fail.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/failing_sys_calls.h"
#include "support/program_run.h"
#include "support/saves.h"

namespace {

// Reads the whole 80-column text row, counting columns from 1, and cuts the trailing blanks, so a
// blank row comes back as "" and expected texts need no padding.
std::string Row(const Platform& p, int y) {
  std::string text;
  for (int x = 1; x <= 80; ++x) text += p.CharAt(x, y);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Each case makes the host refuse the window with a result code and an optional reason, then reads
// the text screen left behind. Result -2 with an empty reason still reports "(no display)", while
// -11 gives another message and no parentheses. The reason line in row 17 must appear only once
// the key has been read.
TEST(StartUp, WithoutGraphicsShowsTheFailureScreenAndEndsOnAKey) {
  struct Case {
    int result;
    const char* failure; // the host's reason
    const char* message;
    const char* why; // the line after the key
  } cases[] = {
      {-2, "", "This software requires VGA graphics.",
       "quartermaster: cannot open the window (no display)"},
      {-2, "no display: DISPLAY is not set", "This software requires VGA graphics.",
       "quartermaster: cannot open the window (no display: DISPLAY is not set)"},
      {-11, "", "Graphics error.  Program aborted.", "quartermaster: cannot open the window"},
  };
  for (const Case& c : cases) {
    GameDir dir;
    HeadlessOptions o;
    o.openResult = c.result;
    o.openFailure = c.failure;
    // The script is built before the run it belongs to exists, so its checks reach the run through
    // this pointer. It has to be set before Run(), which is when the checks execute.
    ProgramRun* run = nullptr;
    ProgramRun r(dir.Path(),
                 Script()
                     .Check([&] { EXPECT_EQ(Row(run->platform, 17), "") << "not before the key"; })
                     .Key('q'),
                 o);
    run = &r;
    EXPECT_EQ(r.Run(), 1) << "the window never opened";
    EXPECT_TRUE(r.host.ScriptFinished()) << "one key read";
    // Twenty pairs of star and blank less the final blank, because Row() cuts that too. That
    // leaves 39 characters, so the last star stands in column 39, whose colour is checked below.
    std::string stars;
    for (int i = 0; i < 20; ++i) stars += "* ";
    stars.pop_back();
    EXPECT_EQ(Row(r.platform, 10), stars);
    EXPECT_EQ(Row(r.platform, 12), c.message);
    EXPECT_EQ(Row(r.platform, 14), "Press a key ....");
    // The prompt's text fills columns 1 to 16. Row() would hide a blank after it, so column 17 is
    // read directly.
    EXPECT_EQ(r.platform.CharAt(17, 14), ' ') << "ends in a blank";
    EXPECT_EQ(Row(r.platform, 16), stars);
    EXPECT_EQ(Row(r.platform, 17), c.why);
    EXPECT_EQ(r.platform.ColorAt(1, 17), 7);
    // The terminal's cursor is left at the start of the next line, for the shell's prompt.
    const std::string& out = r.host.TermOutput();
    // The last 11 characters are two escape sequences: 7 that move the cursor to row 18, column 1,
    // just below the reason in row 17, and 4 that reset the attributes.
    EXPECT_EQ(out.substr(out.size() - 11), "\x1b[18;1H\x1b[0m");
    EXPECT_EQ(r.platform.ColorAt(1, 10), 12);
    EXPECT_EQ(r.platform.ColorAt(1, 12), 7);
    EXPECT_EQ(r.platform.ColorAt(39, 16), 12);
    EXPECT_EQ(r.host.Presents(), 0);
  }
}

TEST(StartUp, TheOpeningScreenStaysUntilAKeyAPressOrTenSeconds) {
  GameDir dir;
  // One pixel stands for the whole picture: it has colour 2 while the opening screen is up and
  // another colour once the main screen has replaced it.
  auto splashShown = [](const ProgramRun& r) { return r.Pixel(150, 130) == 2; };
  {
    ProgramRun* run = nullptr;
    ProgramRun r(dir.Path(), Script()
                                 .Check([&] {
                                   EXPECT_TRUE(splashShown(*run));
                                   EXPECT_EQ(run->Pixel(0, 0), 0);
                                   // The background pixels hold colour 0, so the blue comes from
                                   // what palette entry 0 shows, not from the pixel value.
                                   EXPECT_EQ(run->host.Screen().Shown(0), (Rgb{0, 0, 170}));
                                   // The title at double size: 20 characters, 320 pixels.
                                   EXPECT_GT(run->Count(160, 152, 479, 167, 14), 300);
                                   // The pointer's counter is -1 during the opening screen and
                                   // must be back at 0 on the main screen, checked below.
                                   EXPECT_EQ(run->platform.pointer.counter, -1);
                                 })
                                 .Idle(8000) // with the gaps: 9 seconds in
                                 .Check([&] { EXPECT_TRUE(splashShown(*run)); })
                                 .Idle(2000)
                                 .Check([&] {
                                   // The second wait brings the clock to about 11 seconds with no
                                   // key or press given, so only the time limit can have ended the
                                   // screen.
                                   EXPECT_FALSE(splashShown(*run)) << "gone after ten seconds";
                                   EXPECT_EQ(run->Pixel(434, 100), 2) << "the main screen";
                                   EXPECT_EQ(run->platform.pointer.counter, 0);
                                   TextSettingsType t;
                                   run->platform.GetTextSettings(t);
                                   EXPECT_EQ(t.Horiz, LeftText);
                                   EXPECT_EQ(t.Vert, CenterText);
                                 })
                                 .Key('X')
                                 .Key(' '));
    run = &r;
    EXPECT_EQ(r.Run(), 0);
    EXPECT_EQ(r.host.Warps(), 1) << "the pointer is put in the middle once";
  }
  {
    ProgramRun* run = nullptr;
    int64_t at = 0;
    ProgramRun r(dir.Path(), Script()
                                 .Click(10, 10)
                                 .Check([&] {
                                   EXPECT_FALSE(splashShown(*run));
                                   at = run->host.Millis();
                                 })
                                 .Key('X')
                                 .Key(' '));
    run = &r;
    EXPECT_EQ(r.Run(), 0);
    // The press ended the screen, not the time limit: the clock is read right after the click and
    // must be far below ten seconds.
    EXPECT_LT(at, 1500);
  }
}

TEST(ShutDown, TheCreditsScreenEndsOnAKeyOrAfterTwentySeconds) {
  GameDir dir;
  ProgramRun* run = nullptr;
  ProgramRun r(dir.Path(), Started()
                               .Key('X')
                               .Check([&] {
                                 // "Thank you for using", centred on 320 at y 52.
                                 EXPECT_GT(run->Count(244, 48, 395, 55, 14), 60);
                                 // The 19 characters of 8 pixels take 152 pixels, from 320 - 76 =
                                 // 244 to 395. The empty cell just left of them shows that the
                                 // text does not start earlier.
                                 EXPECT_EQ(run->Count(236, 48, 243, 55, 14), 0);
                                 // The title in a white box.
                                 EXPECT_EQ(run->Pixel(236, 103), 15);
                                 EXPECT_EQ(run->Pixel(405, 119), 15);
                                 EXPECT_GT(run->Count(240, 108, 399, 115, 15), 100);
                                 // The documentation sentence, 50 characters wide.
                                 EXPECT_GT(run->Count(120, 264, 519, 271, 14), 200);
                                 // Blue face inside the grey frame.
                                 EXPECT_EQ(run->Pixel(20, 20), 1);
                                 EXPECT_EQ(run->Pixel(5, 240), 7);
                               })
                               .Key(' '));
  run = &r;
  EXPECT_EQ(r.Run(), 0);
  EXPECT_FALSE(r.host.WindowIsOpen()) << "back to text mode";

  // The second run gives no key after the credits appear, so Run() can return only when the screen
  // times out. The clock is read on the credits screen and again after the run, with some room on
  // both sides of 20 seconds.
  int64_t creditsFrom = 0;
  ProgramRun wait(dir.Path(), Started().Key('X').Check([&] { creditsFrom = run->host.Millis(); }));
  // The check captured `run` by reference and it still points at the first run, so it must be
  // redirected before this one starts.
  run = &wait;
  EXPECT_EQ(wait.Run(), 0);
  EXPECT_GE(wait.host.Millis() - creditsFrom, 19'500);
  EXPECT_LE(wait.host.Millis() - creditsFrom, 21'500);
}

// Fixture for saves that go wrong: a directory with one saved game in slot 0, and that file's
// bytes kept for comparison afterwards. Expect() plays the same session for each kind of failure,
// and the tests then look at what is left on disk.
class SaveFailure : public testing::Test {
protected:
  void SetUp() override {
    WriteSlot(dir, 0, SmallGame("Ned Colder"));
    original = dir.Read(SlotName(0));
  }
  // A save refused by `spoil`: the message until a key, the game kept loaded and modified,
  // and leaving with YES does not leave.
  void Expect(const std::function<void(Platform&)>& spoil) {
    ProgramRun* run = nullptr;
    auto store = [&]() -> TGameStore& { return run->program->Store; };
    int failures = 0;
    // Counts its calls as well as checking the panel, so that the end of Expect() can tell that
    // both failed saves were really looked at.
    auto failureShown = [&] {
      ++failures;
      EXPECT_EQ(run->Pixel(470, 201), 2) << "a panel where Please wait appears";
      EXPECT_GT(run->Count(484, 215, 571, 222, 14), 40) << "Save failed";
      EXPECT_GT(run->Count(440, 229, 615, 236, 14), 30) << "the reason, on the line below";
    };
    auto stillThere = [&] {
      EXPECT_EQ(run->Count(454, 185, 601, 252, 2), 0) << "the message is gone";
      EXPECT_TRUE(store().IsLoaded());
      EXPECT_TRUE(store().IsModified());
      EXPECT_EQ(run->platform.pointer.counter, 0);
    };
    ProgramRun r(dir.Path(), Started()
                                 .Key('0')
                                 .Check([&] {
                                   store().SetByte(398, 77);
                                   store().Modified = true;
                                   // The fault comes only after the game has been loaded and
                                   // changed, so loading succeeds and the first save attempt is
                                   // what meets it.
                                   spoil(run->platform);
                                 })
                                 .Key('S')
                                 .Check(failureShown)
                                 .Key(' ')
                                 .Check(stillThere)
                                 .Key('X')
                                 .Key('Y')
                                 .Check(failureShown)
                                 .Click(300, 300)
                                 .Check(stillThere)
                                 .Key('X')
                                 .Key('N')
                                 .Key(' '));
    run = &r;
    EXPECT_EQ(r.Run(), 0);
    EXPECT_TRUE(r.host.ScriptFinished());
    // One failure from S and one from answering Y on leaving. The first message is dismissed with
    // a key, the second with a click, and only the answer N then ends the program.
    EXPECT_EQ(failures, 2);
  }

  GameDir dir;
  std::vector<uint8_t> original;
};

TEST_F(SaveFailure, FileReplacedByADirectory) {
  Expect([&](Platform&) {
    std::filesystem::remove(dir.File(SlotName(0)));
    std::filesystem::create_directory(dir.File(SlotName(0)));
  });
  EXPECT_TRUE(std::filesystem::is_directory(dir.File(SlotName(0))));
  // Nothing but the directory itself may remain, so a failed save leaves no file of its own
  // behind.
  EXPECT_EQ(dir.List(), std::vector<std::string>{SlotName(0)});
}

TEST_F(SaveFailure, DirectoryRemoved) {
  // Perhaps with its disk: the loaded game's file is not made anew elsewhere.
  const std::string moved = dir.Path() + ".moved";
  Expect([&](Platform&) { std::filesystem::rename(dir.Path(), moved); });
  // Checked before the directory is moved back: the failed saves must not have created it again
  // under its old name.
  EXPECT_FALSE(std::filesystem::exists(dir.Path()));
  std::filesystem::rename(moved, dir.Path());
  EXPECT_EQ(dir.List(), std::vector<std::string>{SlotName(0)});
  EXPECT_EQ(dir.Read(SlotName(0)), original);
}

TEST_F(SaveFailure, DiskFull) {
  // Lives outside the lambda because the platform goes on using it after `spoil` has returned.
  FailingSysCalls calls;
  Expect([&](Platform& p) {
    p.UseSysCalls(calls);
    // Makes a write fail with ENOSPC, the error for a full disk. The old save must survive byte
    // for byte, with no partial file beside it.
    calls.Arm(1, ENOSPC, FailingSysCalls::Fault::Stop, "write");
  });
  EXPECT_EQ(dir.Read(SlotName(0)), original);
  EXPECT_EQ(dir.List(), std::vector<std::string>{SlotName(0)});
}

// A save that could not keep its backup is a save: it says so on the screen for about two
// seconds, and on standard error, and the game is saved.
TEST_F(SaveFailure, ASaveWithoutItsBackupSaysSoForTwoSeconds) {
  // A directory with a file in it stands where the backup should go. A file cannot be renamed over
  // it, and because it is not empty it cannot simply be removed either.
  std::filesystem::create_directory(dir.File("PIRATES0.BAK"));
  WriteFile(dir.File("PIRATES0.BAK/inside"), "x");
  ProgramRun* run = nullptr;
  int64_t shownAt = 0;
  ProgramRun r(dir.Path(),
               Started()
                   .Key('0')
                   .Check([&] {
                     run->program->Store.SetByte(398, 77);
                     run->program->Store.Modified = true;
                   })
                   .Key('S')
                   .Check([&] {
                     shownAt = run->host.Millis();
                     EXPECT_EQ(run->Pixel(470, 201), 2) << "the panel where Please wait appears";
                     EXPECT_GT(run->Count(500, 215, 555, 222, 14), 20) << "Saved";
                     EXPECT_GT(run->Count(440, 229, 615, 236, 14), 60) << "No backup was kept";
                     // The missing backup does not count as a failed save, so the game is no
                     // longer modified. That is why X below needs no Y or N before the last key.
                     EXPECT_FALSE(run->program->Store.IsModified());
                   })
                   .Idle(2300)
                   .Check([&] {
                     EXPECT_GE(run->host.Millis() - shownAt, 1900);
                     EXPECT_EQ(run->Count(454, 185, 601, 266, 2), 0) << "gone by itself";
                   })
                   .Key('X')
                   .Key(' '));
  run = &r;
  EXPECT_EQ(r.Run(), 0);
  EXPECT_TRUE(r.host.ScriptFinished());
  EXPECT_EQ(dir.Read(SlotName(0))[398], 77);
  const std::vector<std::string>& lines = r.host.ErrorLines();
  ASSERT_EQ(lines.size(), 1u);
  // The line is as the program hands it to the host, without the program's name in front.
  EXPECT_EQ(lines[0], "Cannot keep the backup " + dir.File("PIRATES0.BAK") + ": Is a directory");
}

} // namespace
