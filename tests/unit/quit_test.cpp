// Leaving by closing the window and by a stop signal, from every screen, on the headless
// backend: how many closes it takes, whether the save question comes, what is written.
#include <gtest/gtest.h>

#include <csignal>

#include "support/program_run.h"
#include "support/saves.h"

namespace {

// The save question's red panel over the title box.
bool Asking(const ProgramRun& r) { return r.Pixel(474, 122) == 4 && r.Pixel(498, 162) == 7; }

struct Place {
  const char* name;
  bool loads;  // the game is loaded first (and then modified when the case says so)
  char key;    // the key that opens the screen; 0: the main screen itself
  bool splash; // the close comes while the opening screen shows
};

const Place Places[] = {
    {"opening", false, 0, true}, {"main", true, 0, false},   {"alter", true, 'A', false},
    {"towns", true, 'T', false}, {"map", true, 'M', false},  {"log", true, 'O', false},
    {"fame", true, 'F', false},  {"path", true, 'P', false},
};

class Quit : public testing::Test {
protected:
  void SetUp() override { WriteSlot(dir, 0, SmallGame("Ned Colder")); }

  // The script up to the moment of the close or the signal, on `place`.
  Script To(const Place& place, bool modified) {
    Script s;
    if (place.splash) return s;
    s.Key(' ');
    if (place.loads) s.Key('0');
    if (modified)
      s.Check([this] {
        run->program->Store.SetByte(398, 77);
        run->program->Store.Modified = true;
      });
    if (place.key) s.Key(static_cast<uint8_t>(place.key));
    return s;
  }

  GameDir dir;
  ProgramRun* run = nullptr;
};

TEST_F(Quit, OneCloseLeavesFromEveryScreenAskingOnlyWhenModified) {
  for (const Place& place : Places)
    for (bool modified : {false, true}) {
      if (modified && !place.loads) continue;
      for (char answer : {'n', 'y'}) {
        if (!modified && answer == 'y') continue;
        SCOPED_TRACE(std::string(place.name) + (modified ? " modified, " : " ") + answer);
        GameDir fresh;
        WriteSlot(fresh, 0, SmallGame("Ned Colder"));
        std::vector<uint8_t> original = fresh.Read(SlotName(0));
        int asked = 0;
        Script s = To(place, modified);
        s.Close();
        // The way back through a screen takes two button presses before the question.
        if (modified)
          s.Idle(1000).Check([&] { asked += Asking(*run); }).Key(static_cast<uint8_t>(answer));
        ProgramRun r(fresh.Path(), std::move(s));
        run = &r;
        EXPECT_EQ(r.Run(), 0);
        EXPECT_TRUE(r.host.ScriptFinished());
        EXPECT_FALSE(r.host.WindowIsOpen());
        EXPECT_EQ(asked, modified ? 1 : 0);
        std::vector<uint8_t> expected = original;
        if (modified && answer == 'y') expected[398] = 77;
        EXPECT_EQ(fresh.Read(SlotName(0)), expected);
        bool saved = modified && answer == 'y';
        // A save keeps the file as it was in PIRATES0.BAK.
        std::vector<std::string> files{SlotName(0)};
        if (saved) files.insert(files.begin(), "PIRATES0.BAK");
        EXPECT_EQ(fresh.List(), files);
        if (saved) {
          EXPECT_EQ(fresh.Read("PIRATES0.BAK"), original);
        }
      }
    }
}

TEST_F(Quit, TheCreditsEndWithoutWaitingAfterACloseAndAtOnceOnOne) {
  // Left by a close: the credits screen is drawn and ends at once.
  int64_t closedAt = -1;
  ProgramRun closed(dir.Path(),
                    Script().Key(' ').Check([&] { closedAt = run->host.Millis(); }).Close());
  run = &closed;
  EXPECT_EQ(closed.Run(), 0);
  EXPECT_LT(closed.host.Millis() - closedAt, 2000) << "no twenty seconds of credits";

  // Left by EXIT: the credits wait, and one close ends them.
  ProgramRun exited(dir.Path(),
                    Script()
                        .Key(' ')
                        .Key('x')
                        .Check([&] { EXPECT_GT(exited.Count(200, 48, 440, 56, 14), 50); })
                        .Close());
  run = &exited;
  EXPECT_EQ(exited.Run(), 0);
  EXPECT_TRUE(exited.host.ScriptFinished());
}

TEST_F(Quit, ACloseWhileTheQuestionStandsIsIgnored) {
  // The question of a load: after NO the other game loads and the editor stays.
  WriteSlot(dir, 3, SmallGame("Isa Marin", 7400, 2));
  ProgramRun r(dir.Path(), Script()
                               .Key(' ')
                               .Key('0')
                               .Check([&] { run->program->Store.Modified = true; })
                               .Key('3')
                               .Close()
                               .Check([&] { EXPECT_TRUE(Asking(*run)); })
                               .Key('n')
                               .Check([&] {
                                 EXPECT_EQ(run->program->Store.CaptainName(), "Isa Marin");
                                 EXPECT_FALSE(Asking(*run));
                               })
                               .Key('x')
                               .Key(' '));
  run = &r;
  EXPECT_EQ(r.Run(), 0);
  EXPECT_TRUE(r.host.ScriptFinished());
}

TEST_F(Quit, AStopSignalEndsEveryScreenAtOnceAndWritesNothing) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP})
    for (const Place& place : Places) {
      SCOPED_TRACE(std::string(place.name) + " signal " + std::to_string(signal));
      GameDir fresh;
      WriteSlot(fresh, 0, SmallGame("Ned Colder"));
      std::vector<uint8_t> original = fresh.Read(SlotName(0));
      Script s = To(place, place.loads);
      s.Signal(signal);
      ProgramRun r(fresh.Path(), std::move(s));
      run = &r;
      EXPECT_EQ(r.Run(), 128 + signal);
      EXPECT_TRUE(r.host.ScriptFinished());
      EXPECT_FALSE(r.host.WindowIsOpen());
      EXPECT_EQ(fresh.Read(SlotName(0)), original);
      EXPECT_EQ(fresh.List(), std::vector<std::string>{SlotName(0)});
    }
}

TEST_F(Quit, AStopSignalEndsTheQuestionTheCreditsAndTheFailureScreen) {
  std::vector<uint8_t> original = dir.Read(SlotName(0));
  ProgramRun asking(dir.Path(), Script()
                                    .Key(' ')
                                    .Key('0')
                                    .Check([&] {
                                      run->program->Store.SetByte(398, 77);
                                      run->program->Store.Modified = true;
                                    })
                                    .Key('x')
                                    .Signal(SIGTERM));
  run = &asking;
  EXPECT_EQ(asking.Run(), 128 + SIGTERM);
  EXPECT_EQ(dir.Read(SlotName(0)), original) << "the unanswered question saves nothing";

  ProgramRun credits(dir.Path(), Script().Key(' ').Key('x').Signal(SIGINT));
  run = &credits;
  EXPECT_EQ(credits.Run(), 128 + SIGINT);
  EXPECT_TRUE(credits.host.ScriptFinished());

  HeadlessOptions noDisplay;
  noDisplay.openResult = -2;
  ProgramRun failure(dir.Path(), Script().Signal(SIGHUP), noDisplay);
  EXPECT_EQ(failure.Run(), 128 + SIGHUP);
  EXPECT_TRUE(failure.host.ScriptFinished());
}

} // namespace
