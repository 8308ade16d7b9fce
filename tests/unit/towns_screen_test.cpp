// The towns screen end to end: the road of one change to the file, what the list shows, and
// scrolling by keys and buttons with their repaints and button animations.
#include <gtest/gtest.h>

#include "game/town_records.h"
#include "support/program_run.h"
#include "support/saves.h"
#include "support/towns_view.h"

namespace {

constexpr uint8_t Grey = 7, LightCyan = 11, Yellow = 14, White = 15, Marker = 13;

TEST(TownsScreen, OneChangeTravelsFromTheGoldToTheFile) {
  for (int logCount : {-1, 3}) {
    SCOPED_TRACE(logCount);
    // The demo game's own log, or one of three entries.
    GameSpec game = logCount < 0 ? DemoGame(1) : TownsGame(47, logCount);
    game.towns[4].gold = 255; // a step up changes both bytes
    GameDir dir;
    WriteSlot(dir, 2, game);
    const std::vector<uint8_t> original = dir.Read(SlotName(2));
    const size_t gold = 780 + 8 * game.log.size() + 80 * 4 + 14;
    ProgramRun* run = nullptr;
    ProgramRun r(dir.Path(), Started()
                                 .Key('2')
                                 .Key('T')
                                 .Click(CellCentre(75), CellCentre(ListCellRow(4)), 2)
                                 .Check([&] {
                                   EXPECT_TRUE(run->program->Store.IsModified());
                                   EXPECT_TRUE(ShowsText(run->host.Screen(), 632 - 56, ListRowY(4),
                                                         "256,000", Yellow));
                                 })
                                 .Click(600, 460) // EXIT
                                 .Key('S')
                                 .Key('X')
                                 .Key(' '));
    run = &r;
    ASSERT_EQ(r.Run(), 0);
    std::vector<uint8_t> expected = original;
    expected[gold] = 0;
    expected[gold + 1] = 1;
    EXPECT_EQ(dir.Read(SlotName(2)), expected);
  }
}

TEST(TownsScreen, ShowsHeadingsRowsInTheirColoursAndTheLinesBelow) {
  GameSpec game = TownsGame(30);
  game.size = 9000;
  game.towns.resize(100);
  for (int t = 31; t < 100; ++t) game.towns[t].name = "Town " + std::to_string(t);
  game.townCountByte = 30;
  TownSpec& first = game.towns[0];
  first.name = "Port Royce";
  first.owner = 1, first.forts = 3, first.troops = 45, first.citizens = 37;
  first.economy = 130, first.gold = 123;
  TownSpec& pirate = game.towns[1];
  pirate.owner = 4, pirate.troops = 0, pirate.economy = 63, pirate.gold = -1;
  game.towns[2].owner = 7;
  game.towns[2].economy = 255;
  game.towns[3].owner = 2;
  game.treasureFleetTown = 1;
  game.silverTrainTown = 100;
  GameDir dir;
  WriteSlot(dir, 0, game);
  ProgramRun* run = nullptr;
  auto shows = [&](int x, int y, const std::string& text, uint8_t color) {
    return ShowsText(run->host.Screen(), x, y, text, color);
  };
  auto drawn = [&](int x1, int y1, int x2, int y2) {
    return Drawn(run->host.Screen(), x1, y1, x2, y2);
  };
  ProgramRun r(dir.Path(),
               Started()
                   .Key('0')
                   .Key('T')
                   .Check([&] {
                     const TGameStore& store = run->program->Store;
                     EXPECT_EQ(run->platform.GetBkColor(), 1);
                     const struct {
                       int x;
                       const char* text;
                     } headings[] = {{8, "Town"},     {168, "Owner"},    {240, "Forts"},
                                     {312, "Troops"}, {392, "Citizens"}, {488, "Economy"},
                                     {592, "Gold"}};
                     for (const auto& h : headings)
                       EXPECT_TRUE(shows(h.x, 20, h.text, Grey)) << h.text;

                     // Row 0: every column at its place and in its colour; numbers end on their
                     // column.
                     EXPECT_TRUE(shows(8, 52, store.TownName(0), Yellow));
                     EXPECT_TRUE(shows(160, 52, "English", White));
                     EXPECT_TRUE(shows(256, 52, "3", Yellow));
                     EXPECT_TRUE(shows(352 - 24, 52, "450", Yellow));
                     EXPECT_TRUE(shows(440 - 32, 52, "3700", Yellow));
                     EXPECT_TRUE(shows(488, 52, "Pr ***", Yellow));
                     EXPECT_TRUE(shows(632 - 56, 52, "123,000", Yellow));
                     EXPECT_GT(drawn(344, 48, 351, 55), 0) << "the last digit of the troops";
                     EXPECT_EQ(drawn(352, 48, 407, 55), 0);
                     EXPECT_EQ(drawn(632, 32, 639, 440), 0) << "nothing right of the gold";

                     // Owners outside the four nations: "pirate" in the colour left by the name,
                     // and nothing for 5 and more; a gold of 65535 is -1.
                     EXPECT_TRUE(shows(160, 68, "pirate", Yellow));
                     EXPECT_TRUE(shows(352 - 8, 68, "0", Yellow));
                     EXPECT_TRUE(shows(488, 68, "St *", Yellow));
                     EXPECT_TRUE(shows(632 - 48, 68, "-1,000", Yellow));
                     EXPECT_EQ(drawn(160, 80, 239, 87), 0);
                     EXPECT_TRUE(shows(488, 84, "We ****", Yellow));
                     EXPECT_TRUE(shows(160, 100, "French", LightCyan));

                     EXPECT_TRUE(shows(8, 452, "Treasure fleet:", Grey));
                     EXPECT_TRUE(shows(144, 452, store.TownName(1), Yellow));
                     EXPECT_TRUE(shows(8, 468, "Silver train:  ", Grey));
                     EXPECT_TRUE(shows(144, 468, "Peru", Yellow));
                     EXPECT_FALSE(store.IsModified());
                   })
                   .Check([&] {
                     // Record 99 is named even above the town count; 100 and more are no town.
                     run->program->Store.Image.SetByte(97, 100);
                     run->program->Store.Image.SetByte(96, 99);
                   })
                   .Key(27)
                   .Key('T')
                   .Check([&] {
                     EXPECT_TRUE(shows(144, 452, "Spain", Yellow));
                     EXPECT_TRUE(shows(144, 468, run->program->Store.TownName(99), Yellow));
                     EXPECT_EQ(run->program->Store.TownName(99).substr(0, 7), "Town 99");
                   })
                   .Key(27)
                   .Key('X')
                   .Key(' '));
  run = &r;
  ASSERT_EQ(r.Run(), 0);
}

// One input on the towns screen and what it must do: the first town shown afterwards, whether
// the list was drawn again and which button was animated.
struct Scroll {
  enum Kind { Key, Extended, Click, Wheel } kind;
  int code; // a character, a scan code, the x of a press on the button row, or notches
  int top;
  bool repaint, pgUp, pgDn;
  uint8_t together = 0; // a key that comes in the same pass as the press
  int turns = 1;        // Wheel: turns of `code` notches each, all in one wait
};

constexpr int PgUpX = 392, PgDnX = 496, ExitX = 600;

// How a run leaves the screen: a key or an extended key.
struct Leave {
  Scroll::Kind kind;
  int code;
};

// Runs `steps` on a game of `townCount` towns and leaves by `leave`.
void RunScrolls(int townCount, const std::vector<Scroll>& steps, Leave leave) {
  SCOPED_TRACE(townCount);
  GameDir dir;
  WriteSlot(dir, 0, TownsGame(townCount));
  ProgramRun* run = nullptr;
  Script s = Started().Key('0').Key('T');
  for (size_t i = 0; i < steps.size(); ++i) {
    const Scroll& step = steps[i];
    s.Check([&] {
      // Marks that a list repaint and the two buttons' animations paint over.
      run->platform.PutPixel(9, 56, Marker);
      run->platform.PutPixel(359, 453, Marker);
      run->platform.PutPixel(463, 453, Marker);
    });
    switch (step.kind) {
    case Scroll::Key: s.Key(static_cast<uint8_t>(step.code)); break;
    case Scroll::Extended: s.Extended(static_cast<uint8_t>(step.code)); break;
    case Scroll::Click: s.Click(step.code, 460); break;
    case Scroll::Wheel:
      s.Wheel(step.code);
      for (int t = 1; t < step.turns; ++t) s.Wheel(step.code).Together();
      break;
    }
    if (step.together) s.Key(step.together).Together();
    s.Check([&, i, step] {
      const Framebuffer& screen = run->host.Screen();
      const TGameStore& store = run->program->Store;
      SCOPED_TRACE(i);
      EXPECT_TRUE(ShowsText(screen, 8, 52, store.TownName(static_cast<uint8_t>(step.top)), Yellow));
      const int last = step.top + 22;
      if (last <= townCount)
        EXPECT_TRUE(ShowsText(screen, 8, ListRowY(22), store.TownName(last), Yellow));
      else
        EXPECT_EQ(Drawn(screen, 8, ListRowY(townCount + 1) - 4, 632, 440), 0);
      EXPECT_EQ(screen.Get(9, 56) != Marker, step.repaint);
      EXPECT_EQ(screen.Get(359, 453) != Marker, step.pgUp);
      EXPECT_EQ(screen.Get(463, 453) != Marker, step.pgDn);
    });
  }
  if (leave.kind == Scroll::Extended)
    s.Extended(static_cast<uint8_t>(leave.code));
  else
    s.Key(static_cast<uint8_t>(leave.code));
  // Had the screen stayed, the main screen's EXIT would be taken by it and the script run dry.
  s.Key('X').Key(' ');
  ProgramRun r(dir.Path(), s);
  run = &r;
  ASSERT_EQ(r.Run(), 0);
  EXPECT_TRUE(r.host.ScriptFinished());
}

TEST(TownsScreen, ScrollsByKeysAndButtonsWithinTheTable) {
  using S = Scroll;
  RunScrolls(47,
             {{S::Extended, Scan::Up, 0, false, false, false},
              {S::Key, '8', 0, false, false, false},
              {S::Key, '9', 0, false, false, false},
              {S::Click, PgUpX, 0, false, false, false},
              {S::Click, PgDnX, 25, true, false, true},
              {S::Extended, Scan::Down, 25, true, false, false},
              {S::Extended, Scan::PgDn, 25, true, false, true},
              {S::Key, '8', 24, true, false, false},
              {S::Click, PgUpX, 0, true, true, false},
              {S::Key, '2', 1, true, false, false},
              {S::Extended, Scan::PgUp, 0, true, true, false},
              {S::Key, '3', 25, true, false, true},
              {S::Key, '9', 0, true, true, false},
              // A key replaces the press's action in the same pass; other keys do not.
              {S::Click, ExitX, 25, true, false, true, '3'},
              {S::Click, PgDnX, 24, true, false, false, '8'},
              {S::Click, PgUpX, 0, true, true, false, 'q'}},
             {S::Key, 27});
  std::vector<Scroll> down = {{S::Click, PgDnX, 30, true, false, true}};
  for (int top = 31; top <= 38; ++top)
    down.push_back({S::Extended, Scan::Down, top, true, false, false});
  down.push_back({S::Key, '2', 38, true, false, false});
  down.push_back({S::Extended, Scan::Up, 37, true, false, false});
  RunScrolls(60, down, {S::Key, 'x'});
  RunScrolls(10,
             {{S::Click, PgDnX, 0, true, false, true},
              {S::Key, '2', 0, true, false, false},
              {S::Key, '8', 0, false, false, false},
              {S::Click, PgUpX, 0, false, false, false}},
             {S::Extended, Scan::F10});
  RunScrolls(22, {{S::Key, '3', 0, true, false, true}}, {S::Key, 'X'});
}

// A notch moves a line, as Up and Down do; notches quicker than the list is drawn all count,
// and those past an end are dropped, so the way back starts at once.
TEST(TownsScreen, TheWheelMovesTheListALineANotchUpToItsEnds) {
  using S = Scroll;
  RunScrolls(60,
             {{S::Wheel, -1, 1, true, false, false},
              {S::Wheel, 1, 0, true, false, false},
              {S::Wheel, 3, 0, false, false, false},
              {S::Wheel, -1, 4, true, false, false, 0, 4},
              {S::Wheel, -2, 10, true, false, false, 0, 3},
              {S::Wheel, -100, 38, true, false, false},
              {S::Wheel, 1, 37, true, false, false},
              {S::Wheel, -1, 38, true, false, false, 0, 9},
              {S::Wheel, -1, 38, false, false, false},
              {S::Wheel, 40, 0, true, false, false},
              {S::Wheel, 1, 0, false, false, false}},
             {S::Key, 27});
  RunScrolls(10, {{S::Wheel, -1, 0, false, false, false}, {S::Wheel, 1, 0, false, false, false}},
             {S::Extended, Scan::F10});
}

// Notches that come while a button shows its press are kept for the pass after it.
TEST(TownsScreen, NotchesDuringAPressAnimationCountAfterIt) {
  GameDir dir;
  WriteSlot(dir, 0, TownsGame(60));
  ProgramRun* run = nullptr;
  Script s = Started().Key('0').Key('T').Extended(Scan::PgDn).Wheel(1).Wheel(1);
  for (int i = 1; i <= 2; ++i) {
    s.steps[s.steps.size() - i].gap = 100;
    s.steps[s.steps.size() - i].afterIdle = false;
  }
  s.Check([&] {
     EXPECT_TRUE(ShowsText(run->host.Screen(), 8, 52, run->program->Store.TownName(28), Yellow));
   })
      .Key('X')
      .Key('X')
      .Key(' ');
  ProgramRun r(dir.Path(), s);
  run = &r;
  ASSERT_EQ(r.Run(), 0);
}

} // namespace
