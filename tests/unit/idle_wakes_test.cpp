// What each screen does while the user does nothing, and with a turn of the wheel where the
// wheel means nothing: on the virtual clock, the sleeps it begins (each ended by one wake-up
// of the machine) and the frames it presents.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "support/program_run.h"
#include "support/saves.h"

namespace {

struct Place {
  const char* name;
  // From the start to the screen.
  std::function<Script(ProgramRun*&)> to;
  // Sleeps begun in a minute of nothing: 0 where only input can end the wait.
  int64_t sleeps;
};

Script Loaded() { return Started().Key('0'); }

// Slot 1 asked for while slot 0 has changes: the save question stands.
Script Asking(ProgramRun*& run) {
  return Loaded().Check([&run] { run->program->Store.Modified = true; }).Key('1');
}

const Place Places[] = {
    {"opening screen, until its ten seconds are up", [](ProgramRun*&) { return Script(); }, 1},
    {"main screen", [](ProgramRun*&) { return Started(); }, 0},
    {"alter screen", [](ProgramRun*&) { return Loaded().Key('A'); }, 0},
    {"towns screen", [](ProgramRun*&) { return Loaded().Key('T'); }, 0},
    {"map screen", [](ProgramRun*&) { return Loaded().Key('M'); }, 0},
    {"log screen", [](ProgramRun*&) { return Loaded().Key('O'); }, 0},
    {"fame screen", [](ProgramRun*&) { return Started().Key('F'); }, 0},
    {"save question", Asking, 0},
    {"PATH field", [](ProgramRun*&) { return Started().Key('P'); }, 0},
    {"PATH's reason, until its two seconds are up",
     [](ProgramRun*&) { return Started().Key('P').Keys("NOWHERE\r"); }, 1},
    {"save failure",
     [](ProgramRun*& run) {
       return Loaded()
           .Check([&run] { std::remove((run->program->Store.Path + "PIRATES0.SAV").c_str()); })
           .Key('S');
     },
     0},
};

class Waiting : public testing::Test {
protected:
  void SetUp() override {
    WriteSlot(dir, 0, SmallGame("Ned Colder"));
    WriteSlot(dir, 1, SmallGame("Isa Marin"));
  }
  GameDir dir;
};

TEST_F(Waiting, AScreenThatWaitsForInputSleepsUntilItComes) {
  for (const Place& place : Places) {
    SCOPED_TRACE(place.name);
    ProgramRun* run = nullptr;
    int64_t before = -1, after = -1;
    Script s = place.to(run);
    s.Check([&] { before = run->host.Wakes(); })
        .Idle(60'000)
        .Check([&] { after = run->host.Wakes(); })
        .Signal(15);
    ProgramRun r(dir.Path(), s);
    run = &r;
    EXPECT_EQ(r.Run(), 128 + 15);
    ASSERT_GE(before, 0);
    EXPECT_EQ(after - before, place.sleeps);
  }
}

// The notches come quicker than a user would wait for the screen, also into a wait that ends
// only with its time.
TEST_F(Waiting, TheWheelDoesNothingWhereNothingScrolls) {
  for (const Place& place : Places) {
    const std::string name = place.name;
    if (name == "towns screen" || name == "log screen") continue;
    SCOPED_TRACE(name);
    ProgramRun* run = nullptr;
    int before = -1, after = -1;
    Script s = place.to(run);
    s.Check([&] { before = run->host.Presents(); });
    for (int notches : {-3, 2, -40}) {
      s.Wheel(notches);
      s.steps.back().gap = 100;
      s.steps.back().afterIdle = false;
    }
    s.Check([&] { after = run->host.Presents(); }).Signal(15);
    s.steps[s.steps.size() - 2].afterIdle = false;
    ProgramRun r(dir.Path(), s);
    run = &r;
    EXPECT_EQ(r.Run(), 128 + 15);
    ASSERT_GE(before, 0);
    EXPECT_EQ(after, before) << "no frame";
  }
}

} // namespace
