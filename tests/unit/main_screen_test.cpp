// The main screen end to end on the headless backend: the list, loading, saving, the save
// question, the PATH dialog and the hall of fame, driven by scripted clicks and keys.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/program_run.h"
#include "support/saves.h"

namespace {

// Each test writes its saves to a temporary game directory, builds a script of input steps with
// checks between them, and hands both to a ProgramRun. It then points run at that object and calls
// Run, which plays the script against the program; the checks execute inside Run and look at
// screen pixels and at the program's store. What must have reached the disk is compared after Run
// returns. The order matters: run has to be set before Run, because the checks and the fixture's
// helpers go through it. Every script ends by leaving with X and pressing a space, and Run must
// return 0.
constexpr uint8_t Yellow = 14, White = 15;

// Rows of slot line n and of the captain's name.
int SlotRow(int n) { return 296 + 16 * n; }

// Googletest builds a new fixture object for each test, so each one starts with its own directory
// and no test sees the files another has saved.
class MainScreen : public testing::Test {
protected:
  // Slots 0 and 3 hold games and the others stay empty, which the tests of empty lines and of slot
  // 5 rely on. The sizes differ, so 7000 bytes in the image can only be slot 0's game.
  void SetUp() override {
    WriteSlot(dir, 0, SmallGame("Ned Colder", 7000, 1));
    WriteSlot(dir, 3, SmallGame("Isa Marin", 7400, 2));
  }
  // Usable only once run points at a ProgramRun, so only from a check or after the assignment in
  // the test body.
  TGameStore& Store() { return run->program->Store; }
  // Counts the pixels of one colour in the eight rows of a slot's text. Slot 3 covers rows 344 to
  // 351, which is why the tests click it at y 348. The colour tells the state: yellow for a plain
  // line, white for a selected one, neither for an empty slot.
  int InSlotLine(int n, uint8_t color) {
    return run->Count(32, SlotRow(n), 499, SlotRow(n) + 7, color);
  }
  int InCaptainBox(uint8_t color) { return run->Count(24, 223, 128, 232, color); }
  // Reads the file as it is on disk at the moment of the call, so a test that wants the bytes from
  // before a save must call this before Run.
  std::vector<uint8_t> Original(int n) { return dir.Read(SlotName(n)); }

  GameDir dir;
  // Not owned. It points at a local of the test body and dangles once that body ends, so a
  // TearDown must not use it.
  ProgramRun* run = nullptr;
};

TEST_F(MainScreen, ListsTheSavesAndDrawsTheTitleBox) {
  ProgramRun r(dir.Path(), Started()
                               .Check([&] {
                                 // Text is checked by a lower bound on its coloured pixels: it
                                 // must be there, but the exact shape of the letters is not fixed.
                                 // Absence is checked as exactly 0.
                                 EXPECT_GT(InSlotLine(0, Yellow), 100);
                                 EXPECT_GT(InSlotLine(3, Yellow), 100);
                                 EXPECT_EQ(InSlotLine(1, Yellow), 0);
                                 // -1 stands for no selected slot; a save in the directory does
                                 // not select itself at the start.
                                 EXPECT_EQ(Store().SelectedSlot(), -1);
                                 // The title box: dark green face, three yellow lines.
                                 EXPECT_EQ(run->Pixel(434, 100), 2);
                                 EXPECT_EQ(run->host.Screen().Shown(2), (Rgb{0, 89, 0}));
                                 EXPECT_GT(run->Count(448, 108, 607, 115, Yellow), 50);
                                 EXPECT_GT(run->Count(484, 124, 571, 131, Yellow), 20);
                                 EXPECT_GT(run->Count(484, 140, 571, 147, Yellow), 20);
                                 // The directory in the path box, yellow from x 136.
                                 EXPECT_GT(run->Count(136, 25, 616, 32, Yellow), 50);
                                 EXPECT_EQ(run->Pixel(0, 0), 0);
                                 EXPECT_EQ(run->host.Screen().Shown(0), (Rgb{0, 0, 0}));
                               })
                               .Key('X')
                               .Key(' '));
  run = &r;
  EXPECT_EQ(r.Run(), 0);
  // Checks run only when the script reaches them, so a program that ended early would skip the
  // rest without a failure. This makes such a run fail.
  EXPECT_TRUE(r.host.ScriptFinished());
}

TEST_F(MainScreen, DoubleClickLoadsAndSaveWritesTheImageBack) {
  // Taken before the run, since the save replaces this file; it serves below both as the base of
  // the expected file and as the expected backup.
  std::vector<uint8_t> original = Original(0);
  ProgramRun r(dir.Path(),
               Started()
                   .DoubleClick(100, 300)
                   .Check([&] {
                     EXPECT_TRUE(Store().IsLoaded());
                     EXPECT_EQ(Store().Image.Size(), 7000);
                     EXPECT_EQ(Store().CaptainName(), "Ned Colder");
                     EXPECT_GT(InCaptainBox(Yellow), 30) << "the captain's name is shown";
                     EXPECT_GT(InSlotLine(0, White), 100) << "the loaded slot is selected";
                     EXPECT_EQ(run->Count(454, 185, 601, 252, 2), 0) << "Please wait is gone";
                     // An edit, as a screen would make it.
                     Store().SetByte(390, Store().Byte(390) + 1);
                     // Set by hand beside the changed byte, so that the test does not depend on
                     // any editing screen to mark the game as changed.
                     Store().Modified = true;
                   })
                   .Key('s')
                   .Check([&] {
                     EXPECT_FALSE(Store().IsModified());
                     // Saving also drops the selection: the line that was white after loading must
                     // have no white pixel left and be yellow again.
                     EXPECT_EQ(Store().SelectedSlot(), -1);
                     EXPECT_EQ(InSlotLine(0, White), 0);
                     EXPECT_GT(InSlotLine(0, Yellow), 100);
                   })
                   .Key('X')
                   .Key(' '));
  run = &r;
  EXPECT_EQ(r.Run(), 0);
  std::vector<uint8_t> expected = original;
  // The saved file may differ from the loaded one in this byte alone; a change anywhere else in
  // the 7000 bytes fails the comparison.
  ++expected[390];
  EXPECT_EQ(dir.Read(SlotName(0)), expected);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"PIRATES0.BAK", "PIRATES0.SAV", "PIRATES3.SAV"}))
      << "the old game kept, no temporary file left behind";
  EXPECT_EQ(dir.Read("PIRATES0.BAK"), original);
}

TEST_F(MainScreen, LeavingWithChangesAsksOnce) {
  // One answer is upper case and the other lower case, so both the outcome and the reading of
  // either case are covered. Each round needs a fresh directory and its own run, because Run ends
  // with the program left and the yes answer rewrites the save.
  for (char answer : {'N', 'y'}) {
    GameDir fresh;
    WriteSlot(fresh, 0, SmallGame("Ned Colder"));
    std::vector<uint8_t> original = fresh.Read(SlotName(0));
    int asked = 0;
    ProgramRun r(fresh.Path(), Started()
                                   .Key('0')
                                   .Check([&] {
                                     Store().SetByte(398, 99);
                                     Store().Modified = true;
                                   })
                                   .Key('x')
                                   .Check([&] {
                                     ++asked;
                                     // The question replaces the title box: red panel, YES and NO.
                                     EXPECT_EQ(run->Pixel(474, 122), 4);
                                     EXPECT_EQ(run->Pixel(498, 162), 7);
                                     EXPECT_GT(run->Count(472, 136, 623, 143, Yellow), 40);
                                   })
                                   .Key(static_cast<uint8_t>(answer))
                                   .Key(' '));
    run = &r;
    EXPECT_EQ(r.Run(), 0);
    // Shows that the step between the leaving key and the answer really ran; without it, the pixel
    // checks of the question could be skipped unnoticed.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(r.host.ScriptFinished());
    std::vector<uint8_t> after = fresh.Read(SlotName(0));
    // No must leave the file byte for byte as it was; yes must write the one edit, 99 at offset
    // 398, and nothing else.
    if (answer == 'N') {
      EXPECT_EQ(after, original);
    } else {
      original[398] = 99;
      EXPECT_EQ(after, original);
    }
  }
}

// Setting the flag alone, with no byte changed, is enough to bring up the question. Esc, an arrow
// key, a click outside and a click between the buttons follow; the red panel pixel still showing
// after them proves that none was taken as an answer. The closing click on NO covers the mouse as
// the keys are covered elsewhere.
TEST_F(MainScreen, TheSaveQuestionIgnoresEverythingButItsAnswers) {
  ProgramRun r(dir.Path(), Started()
                               .Key('0')
                               .Check([&] { Store().Modified = true; })
                               .Key('X')
                               .Key(27)
                               .Extended(Scan::Up)
                               .Click(300, 300)
                               .Click(548, 180) // the panel, between the buttons
                               .Check([&] { EXPECT_EQ(run->Pixel(474, 122), 4); })
                               .Click(580, 168) // NO
                               .Key(' '));
  run = &r;
  EXPECT_EQ(r.Run(), 0);
  EXPECT_TRUE(r.host.ScriptFinished());
}

TEST_F(MainScreen, LoadingAnotherSlotAsksFirstAndLoadsItAfterYes) {
  ProgramRun r(dir.Path(), Started()
                               .Key('0')
                               .Check([&] {
                                 // The edit belongs to slot 0 while slot 3 is being asked for. The
                                 // check of byte 400 after the run therefore shows that yes saved
                                 // the old game to its own file before the new one took its place
                                 // in memory.
                                 Store().SetByte(400, 7);
                                 Store().Modified = true;
                               })
                               .DoubleClick(100, 348) // slot 3
                               .Check([&] { EXPECT_EQ(run->Pixel(474, 122), 4); })
                               .Key('Y')
                               .Check([&] {
                                 EXPECT_EQ(run->Pixel(434, 100), 2) << "the title box is back";
                                 EXPECT_EQ(Store().LoadedFile, "PIRATES3.SAV");
                                 EXPECT_EQ(Store().CaptainName(), "Isa Marin");
                                 EXPECT_FALSE(Store().IsModified());
                                 // The selection stays on the loaded slot although its line is
                                 // yellow here, unlike after a plain load, where it is white. Line
                                 // colour and SelectedSlot must not be taken for the same thing.
                                 EXPECT_EQ(Store().SelectedSlot(), 3);
                                 // The rescan after the save draws every line yellow.
                                 EXPECT_GT(InSlotLine(3, Yellow), 100);
                                 EXPECT_GT(InSlotLine(0, Yellow), 100);
                               })
                               .Key('X')
                               .Key(' '));
  run = &r;
  EXPECT_EQ(r.Run(), 0);
  EXPECT_EQ(dir.Read(SlotName(0))[400], 7);
}

// The order within the cycle is what counts. At the start no slot is selected and L does nothing,
// so slot 3 can be loaded only if the click is handled before the key.
TEST_F(MainScreen, ClickAndKeyInOneCycleSelectThenRunTheKey) {
  ProgramRun r(dir.Path(), Started()
                               .Click(100, 348)
                               .Key('l')
                               .Together()
                               .Check([&] { EXPECT_EQ(Store().LoadedFile, "PIRATES3.SAV"); })
                               .Key('X')
                               .Key(' '));
  run = &r;
  EXPECT_EQ(r.Run(), 0);
}

// A key that comes while the screen sleeps is answered by the next pass, at most 33 ms later:
// FAME's press shows sunken by then.
TEST_F(MainScreen, AKeyIsAnsweredByTheNextPass) {
  constexpr uint8_t Light = 15, Shadow = 8;
  // Filled by the first check during the run and read by the second, so both lambdas hold it by
  // reference and it must outlive Run.
  int64_t keyAt = -1;
  Script script = Started().Idle(1000).Check([&] {
    EXPECT_EQ(run->Pixel(40, 143), Light);
    keyAt = run->host.Millis();
  });
  // The key falls in the same cycle as the check that notes the time, so the 33 ms that follow are
  // counted from the key itself.
  script.Key('f').Together().Idle(33).Check([&] {
    EXPECT_EQ(run->Pixel(40, 143), Shadow) << "FAME pressed";
    EXPECT_EQ(run->host.Millis(), keyAt + 33);
  });
  // The last step is the check just added. Its own waiting is switched off because it demands the
  // clock at exactly keyAt + 33; any further delay would move it past that moment. This has to
  // happen before more steps are appended, as back() would then be another step.
  script.steps.back().afterIdle = false;
  script.steps.back().gap = 0;
  script.Key(27).Key('X').Key(' ');
  // The script is moved into the run, so all its steps must be complete by here.
  ProgramRun r(dir.Path(), std::move(script));
  run = &r;
  EXPECT_EQ(r.Run(), 0);
}

TEST_F(MainScreen, CommandsWithoutTheirConditionDoNothing) {
  uint64_t version = 0;
  int64_t time = 0;
  ProgramRun r(dir.Path(), Started()
                               .Check([&] {
                                 // The screen's version and the clock are noted before the
                                 // commands. An equal version afterwards is stricter than
                                 // comparing pixels, since it also rules out a button drawn
                                 // pressed and then restored.
                                 version = run->host.Screen().Version();
                                 time = run->host.Millis();
                               })
                               .Keys("LSATMO5")
                               .Click(140, 150) // LOAD
                               .Click(100, 316) // slot 1 is empty
                               .Check([&] {
                                 EXPECT_EQ(run->host.Screen().Version(), version)
                                     << "nothing drawn, no button animated";
                                 EXPECT_EQ(Store().SelectedSlot(), -1);
                                 EXPECT_FALSE(Store().IsLoaded());
                                 // Seven keys, two clicks and this check make ten steps, so the
                                 // bound of 6000 ms leaves 600 ms for each. A command that waited
                                 // or animated before giving up would use up that time.
                                 EXPECT_LT(run->host.Millis() - time, 10 * 600);
                               })
                               .Key('X')
                               .Key(' '));
  run = &r;
  EXPECT_EQ(r.Run(), 0);
}

TEST_F(MainScreen, EveryCommandLeavesThePointerCounterAtZero) {
  // Zero is the level at which the pointer shows, and each hide lowers the counter by one.
  // Checking after every command, not just at the end, names the command whose hide and show do
  // not match.
  auto zero = [&] { EXPECT_EQ(run->platform.pointer.counter, 0); };
  ProgramRun r(dir.Path(), Started()
                               .Check(zero)
                               .Click(100, 300)
                               .Check(zero)
                               .Key('L')
                               .Check(zero)
                               .Key('S')
                               .Check(zero)
                               .Key('3')
                               .Check(zero)
                               .Key('P')
                               .Key(27)
                               .Check(zero)
                               .Key('F')
                               .Check([&] { EXPECT_EQ(run->platform.pointer.counter, -1); })
                               .Key(' ')
                               .Check(zero)
                               .Key('A')
                               .Key('X')
                               .Check(zero)
                               .Key('T')
                               .Extended(Scan::F10)
                               .Check(zero)
                               .Key('M')
                               .Key(27)
                               .Check(zero)
                               .Key('O')
                               .Click(600, 460)
                               .Check(zero)
                               .Key('X')
                               .Key(' '));
  run = &r;
  EXPECT_EQ(r.Run(), 0);
  // The script opens one screen after another and leaves them by different keys or a click. If one
  // of these were not left as expected, later steps would go astray, so reaching the end is part
  // of the test.
  EXPECT_TRUE(r.host.ScriptFinished());
}

TEST_F(MainScreen, FameShowsTheTableAndComesBackWithTheCaptain) {
  // The second entry has the widest number, three digits, to set against the single digit of the
  // first. The caret in the first remark is how the file holds an apostrophe; the store must show
  // it as one.
  dir.Write("PIRATES.HOF", BuildHallOfFame({{"Amos Keel", "Duke^s son", 7}, {"Kit", "X", 255}}));
  ProgramRun r(dir.Path(), Started()
                               .Key('0')
                               .Key('F')
                               .Check([&] {
                                 EXPECT_EQ(run->platform.GetBkColor(), 1);
                                 EXPECT_GT(run->Count(272, 32, 367, 39, White), 60);
                                 // The rule under the title runs from x 272 to 366, which is 95
                                 // pixels, and all of them must be white: an exact count, unlike
                                 // the bounds used for text.
                                 EXPECT_EQ(run->Count(272, 41, 366, 41, White), 95);
                                 EXPECT_GT(run->Count(120, 80, 200, 87, Yellow), 20);
                                 // Number 7 right-aligned in three places: x 512..519.
                                 EXPECT_EQ(run->Count(496, 80, 511, 87, Yellow), 0);
                                 EXPECT_GT(run->Count(512, 80, 519, 87, Yellow), 5);
                                 // Digits are 8 pixels wide and the field ends at x 519, so 255
                                 // fills columns 496 to 519, while 7 takes only the last eight.
                                 EXPECT_GT(run->Count(496, 120, 519, 127, Yellow), 15);
                                 // Entries lie 40 rows apart, at 80 and 120. A third would start
                                 // at 160, so no yellow from there down means that just the two
                                 // were drawn.
                                 EXPECT_EQ(run->Count(0, 160, 639, 479, Yellow), 0);
                                 EXPECT_EQ(Store().Fame[0].Remark, "Duke's son");
                               })
                               .Extended(Scan::PgDn)
                               .Check([&] {
                                 EXPECT_EQ(run->platform.GetBkColor(), 0);
                                 EXPECT_GT(InCaptainBox(Yellow), 30);
                               })
                               .Key('X')
                               .Key(' '));
  run = &r;
  EXPECT_EQ(r.Run(), 0);
}

TEST_F(MainScreen, FameWithoutAFileShowsTheTitleOnly) {
  ProgramRun r(dir.Path(), Started()
                               .Key('f')
                               .Check([&] {
                                 // A missing file counts as an empty table and not as an error:
                                 // the heading still appears, and no yellow entry shows anywhere
                                 // on the screen.
                                 EXPECT_EQ(Store().FameCount, 0);
                                 EXPECT_GT(run->Count(272, 32, 367, 39, White), 60);
                                 EXPECT_EQ(run->Count(0, 0, 639, 479, Yellow), 0);
                               })
                               .Click(10, 10)
                               .Key('X')
                               .Key(' '));
  run = &r;
  EXPECT_EQ(r.Run(), 0);
}

TEST_F(MainScreen, PathDialogKeepsOrChangesTheDirectory) {
  std::filesystem::create_directories(dir.File("Games/Pirates"));
  WriteSlot(dir, 5, SmallGame("Amos Keel"));
  GameDir other;
  // The game directory typed in capitals, as the dialog types it, reaches the real one.
  std::string typed = dir.Path() + "/GAMES/PIRATES";
  // The whole path is raised to capitals, the temporary directory's part included, so every
  // component has to be matched without regard to case. The cast to unsigned char is needed
  // because toupper is undefined for negative values.
  for (char& c : typed) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Moves the save out of the starting directory. Slot 5 used and slot 0 free can then be true
  // only of Games/Pirates.
  std::filesystem::rename(dir.File(SlotName(5)), dir.File("Games/Pirates/" + SlotName(5)));
  // A directory whose typed name is exactly 60 characters.
  std::string sixty = typed.substr(0, typed.size() - std::string("/GAMES/PIRATES").size()) + "/";
  // Fills the name up to 60 characters. With a directory path of 20, sixty has 21 with its slash
  // and gets 39 letters, and real gets 60 - 20 - 1 = 39 as well. The path must be shorter than 60,
  // or the unsigned subtraction wraps round and the string constructor throws.
  sixty += std::string(60 - sixty.size(), 'L');
  std::string real = dir.Path() + "/" + std::string(sixty.size() - dir.Path().size() - 1, 'l');
  std::filesystem::create_directory(real);
  std::string start;
  ProgramRun r(dir.Path(),
               Started()
                   .Check([&] { start = Store().Path; })
                   .Key('P')
                   .Keys("ABC")
                   .Key(27)
                   .Check([&] {
                     // Esc throws away the typed letters; the path must be the one noted by the
                     // first check.
                     EXPECT_EQ(Store().Path, start);
                     EXPECT_GT(run->Count(136, 25, 616, 32, Yellow), 50) << "shown again";
                   })
                   .Key('P')
                   .Keys("NO_SUCH_PLACE\r")
                   .Check([&] { EXPECT_EQ(Store().Path, start); })
                   .Key('P')
                   .Key('\r')
                   .Check([&] { EXPECT_EQ(Store().Path, start) << "an empty entry is as Esc"; })
                   .Key('P')
                   .Keys(typed + "\r")
                   .Check([&] {
                     EXPECT_EQ(Store().Path, dir.File("Games/Pirates/")) << "as the host spells it";
                     EXPECT_TRUE(Store().SlotUsed(5));
                     EXPECT_FALSE(Store().SlotUsed(0));
                   })
                   .Key('5')
                   .Check([&] { EXPECT_EQ(Store().CaptainName(), "Amos Keel"); })
                   .Key('P')
                   .Keys(sixty + "\r")
                   .Check([&] { EXPECT_EQ(Store().Path, real + "/") << "still a separator"; })
                   .Key('X')
                   .Key(' '));
  run = &r;
  EXPECT_EQ(r.Run(), 0);
  // Compared after the run because start is filled only by the script's first check. The store
  // keeps its path with a closing separator even though the directory was passed without one.
  EXPECT_EQ(start, dir.Path() + "/");
}

// PATH types capitals: between `Games` and `games` it reaches the lower-case one, whichever
// the directory lists first.
TEST_F(MainScreen, PathReachesADirectoryBesideItsCaseTwin) {
  // Needs a file system that tells case apart. On one that does not, the second call finds the
  // first directory, both saves land in it, and the check that slot 4 is free fails.
  for (const char* twin : {"Games", "games"}) std::filesystem::create_directory(dir.File(twin));
  dir.Write("Games/" + SlotName(4), BuildSave(SmallGame("Amos Keel")));
  dir.Write("games/" + SlotName(6), BuildSave(SmallGame("Diego Serra")));
  ProgramRun r(dir.Path(), Started()
                               .Key('P')
                               .Keys("GAMES\r")
                               .Check([&] {
                                 // The two directories hold different slots, so slot 6 used and
                                 // slot 4 free confirm that the listing was read from the
                                 // lower-case one and that not merely the path text is right.
                                 EXPECT_EQ(Store().Path, dir.File("games/"));
                                 EXPECT_TRUE(Store().SlotUsed(6));
                                 EXPECT_FALSE(Store().SlotUsed(4));
                               })
                               .Key('X')
                               .Key(' '));
  run = &r;
  EXPECT_EQ(r.Run(), 0);
}

} // namespace
