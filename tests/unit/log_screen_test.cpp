// The log screen end to end: one page's pixels, paging by buttons and keys on logs of many
// lengths, leaving, and a damaged log count under random paging.
#include <gtest/gtest.h>

#include <random>

#include "log/log_screen.h"
#include "support/loaded_store.h"
#include "support/program_run.h"
#include "support/saves.h"

namespace {

// Cleared areas keep colour 0, which the blue background colour shows as.
constexpr uint8_t Background = 0, Blue = 1, Red = 4, Shadow = 8, Grey = 7, Yellow = 14, White = 15;
enum Button { Home, End, PgUp, PgDn, NoButton };
constexpr int ButtonX1[] = {152, 256, 360, 464};
constexpr int ButtonY1 = 448;
// A pixel inside the page area that no text reaches: painted before an action, it tells
// whether the page was redrawn.
constexpr int MarkX = 600, MarkY = 402;

// An entry with filler in the bytes the log does not read.
std::array<uint8_t, 8> Entry(uint16_t day, uint8_t event, uint8_t param) {
  std::array<uint8_t, 8> e = {0, 0, event, 0x5A, param, 1, 2, 3};
  e[0] = static_cast<uint8_t>(day & 0xFF);
  e[1] = static_cast<uint8_t>(day >> 8);
  return e;
}

// A 9000-byte game whose `count` entries have dates, towns, ships and titles that differ from
// page to page.
std::vector<uint8_t> LogGame(int count) {
  GameSpec g = SmallGame("Pager", 9000);
  const uint8_t events[] = {1, 2, 4, 7, 16, 19, 20, 26, 27, 30, 3, 98};
  for (int i = 1; i <= count; ++i)
    g.log.push_back(Entry(static_cast<uint16_t>(11 * i), events[i % 12], static_cast<uint8_t>(i)));
  return BuildSave(g);
}

// Where the program's screen differs from `expected` on the page area and the year range
// (the buttons below are left out).
testing::AssertionResult SameScreen(const Framebuffer& shown, const Framebuffer& expected) {
  for (int y = 0; y <= 447; ++y)
    for (int x = 0; x < (y < 436 ? 640 : 141); ++x)
      if (shown.Get(x, y) != expected.Get(x, y))
        return testing::AssertionFailure()
               << "(" << x << ", " << y << ") is " << int(shown.Get(x, y)) << ", not "
               << int(expected.Get(x, y));
  return testing::AssertionSuccess();
}

// The page of `bytes` that starts at entry `first`, as the log screen draws it on a cleared
// blue screen.
testing::AssertionResult ShowsPage(const Framebuffer& shown, const std::vector<uint8_t>& bytes,
                                   int first) {
  LoadedStore ls(bytes);
  int32_t asked = first;
  DrawLogPage(ls.p(), ls.store, asked);
  if (asked != first) return testing::AssertionFailure() << first << " is not a page's start";
  return SameScreen(shown, ls.session.host.Screen()) << " on the page from entry " << first;
}

// One input of a paging script: a key, an extended key, a click on a button, a click with a
// key in the same pass of the loop, or turns of the wheel (`key` of them in one wait).
struct Input {
  enum Kind { Key, Extended, Click, ClickAndKey, Wheel } kind;
  int code;
  uint8_t key = 0;
};
Input K(uint8_t key) { return {Input::Key, key}; }
Input E(uint8_t scan) { return {Input::Extended, scan}; }
Input C(Button b) { return {Input::Click, b}; }
Input W(int notches, uint8_t turns = 1) { return {Input::Wheel, notches, turns}; }

Button ButtonOf(const Input& in) {
  switch (in.kind) {
  case Input::Click: return static_cast<Button>(in.code);
  case Input::Wheel: return NoButton; // pages without a press animation
  case Input::Extended:
    return in.code == Scan::Home   ? Home
           : in.code == Scan::End  ? End
           : in.code == Scan::PgUp ? PgUp
           : in.code == Scan::PgDn ? PgDn
                                   : NoButton;
  case Input::Key:
  case Input::ClickAndKey: {
    const uint8_t key = in.kind == Input::Key ? static_cast<uint8_t>(in.code) : in.key;
    return key == '7' ? Home : key == '1' ? End : key == '9' ? PgUp : key == '3' ? PgDn : NoButton;
  }
  }
  return NoButton;
}

void Add(Script& s, const Input& in) {
  switch (in.kind) {
  case Input::Key: s.Key(static_cast<uint8_t>(in.code)); break;
  case Input::Extended: s.Extended(static_cast<uint8_t>(in.code)); break;
  case Input::Click: s.Click(ButtonX1[in.code] + 32, ButtonY1 + 11); break;
  case Input::ClickAndKey:
    s.Click(ButtonX1[in.code] + 32, ButtonY1 + 11).Key(in.key).Together();
    break;
  case Input::Wheel:
    s.Wheel(in.code);
    for (int t = 1; t < in.key; ++t) s.Wheel(in.code).Together();
    break;
  }
}

bool Sunken(const ProgramRun& run, Button b) {
  return run.Pixel(ButtonX1[b] + 10, ButtonY1 - 1) == Shadow;
}

// After each input: the first entry the page must start with, and whether the input's button
// runs its press animation and the page is redrawn. The wheel pages as PgUp (away from the
// user) and PgDn do, with no animation, and draws the page only when it changes.
struct Turn {
  Input input;
  int first;
  bool runs;
};

TEST(LogScreen, PagesByButtonsAndKeys) {
  const struct {
    int count;
    std::vector<Turn> turns;
  } logs[] = {
      {0, {{E(Scan::End), 1, true}, {K('3'), 1, true}, {C(Home), 1, false}}},
      {30,
       {{E(Scan::End), 1, true},
        {C(PgDn), 1, true},
        {K('7'), 1, false},
        {E(Scan::PgUp), 1, false},
        {C(Home), 1, false},
        {K('9'), 1, false}}},
      {50, {{K('3'), 1, true}, {C(End), 1, true}, {E(Scan::Home), 1, false}, {C(PgUp), 1, false}}},
      {120,
       {{E(Scan::PgDn), 51, true},
        {C(PgDn), 71, true},
        {K('3'), 71, true},
        {K('1'), 71, true},
        {C(PgUp), 21, true},
        {{Input::ClickAndKey, Home, '1'}, 71, true}, // the key replaces the click
        {E(Scan::PgUp), 21, true},
        {E(Scan::PgUp), 1, true},
        {K('9'), 1, false},
        {C(Home), 1, false},
        {K('A'), 1, false},
        {E(Scan::Up), 1, false},
        {C(End), 71, true},
        {E(Scan::Home), 1, true},
        {W(-1), 51, true},
        {W(-1), 71, true},
        {W(-1), 71, false},
        {W(1), 21, true},
        {W(1), 1, true},
        {W(1), 1, false},
        {W(-1, 5), 71, true}}},
      {300,
       {{E(Scan::End), 251, true},
        {C(PgDn), 251, false},
        {K('1'), 251, false},
        {K('7'), 1, true},
        {E(Scan::PgDn), 51, true},
        {K('3'), 101, true},
        {C(PgDn), 151, true},
        {E(Scan::PgDn), 201, true},
        {E(Scan::PgDn), 251, true},
        {E(Scan::PgDn), 251, false},
        {C(PgUp), 201, true},
        {W(1, 3), 51, true},
        {W(-20), 251, true},
        {W(-2), 251, false},
        {W(1), 201, true},
        {W(40), 1, true}}},
      {1000,
       {{C(End), 951, true},
        {E(Scan::PgDn), 951, false},
        {K('9'), 901, true},
        {K('3'), 951, true},
        {E(Scan::End), 951, false},
        {C(Home), 1, true},
        {E(Scan::PgDn), 51, true},
        {K('1'), 951, true},
        {W(-1), 951, false},
        {W(1), 901, true},
        {K('7'), 1, true},
        {W(-30), 951, true}}},
  };
  for (const auto& log : logs) {
    SCOPED_TRACE(testing::Message() << log.count << " entries");
    GameDir dir;
    const std::vector<uint8_t> bytes = LogGame(log.count);
    dir.Write(SlotName(0), bytes);
    ProgramRun* run = nullptr;
    auto mark = [&] { run->platform.PutPixel(MarkX, MarkY, Red); };
    Script s = Started().Key('0').Key('O').Check([&] {
      EXPECT_EQ(run->platform.GetBkColor(), Blue);
      EXPECT_TRUE(ShowsPage(run->host.Screen(), bytes, 1));
      if (log.count == 0) {
        EXPECT_EQ(run->Count(0, 0, 639, 443, White), 0) << "no year range";
        EXPECT_EQ(run->Count(0, 0, 639, 443, Grey), 0) << "no dates";
      }
      mark();
    });
    for (size_t t = 0; t < log.turns.size(); ++t) {
      const Turn& turn = log.turns[t];
      Add(s, turn.input);
      const Button pressed = turn.runs ? ButtonOf(turn.input) : NoButton;
      // In the middle of a press animation, if there is one.
      s.Check([&, t, pressed] {
        for (Button b : {Home, End, PgUp, PgDn})
          EXPECT_EQ(Sunken(*run, b), b == pressed) << "turn " << t << ", button " << b;
      });
      // 100 ms after the input, whether or not the program has read everything.
      s.steps.back().gap = 100;
      s.steps.back().afterIdle = false;
      s.Check([&, t, turn] {
        EXPECT_EQ(run->Pixel(MarkX, MarkY), turn.runs ? Background : Red) << "turn " << t;
        run->platform.PutPixel(MarkX, MarkY, Background);
        EXPECT_TRUE(ShowsPage(run->host.Screen(), bytes, turn.first)) << "turn " << t;
        mark();
      });
    }
    s.Key('X')
        .Check([&] {
          const TGameStore& st = run->program->Store;
          EXPECT_EQ(run->platform.GetBkColor(), 0) << "back on the main screen";
          EXPECT_FALSE(st.IsModified());
          EXPECT_TRUE(st.Image == st.Pristine);
        })
        .Key('X')
        .Key(' ');
    ProgramRun r(dir.Path(), s);
    run = &r;
    ASSERT_EQ(r.Run(), 0);
    EXPECT_TRUE(r.host.ScriptFinished());
    EXPECT_EQ(dir.Read(SlotName(0)), bytes);
  }
}

TEST(LogScreen, LeavesOnF10XAndEscAndByItsExitButton) {
  GameDir dir;
  dir.Write(SlotName(0), LogGame(5));
  ProgramRun* run = nullptr;
  Script s = Started().Key('0');
  const std::function<void(Script&)> leaves[] = {
      [](Script& s) { s.Extended(Scan::F10); }, [](Script& s) { s.Key('X'); },
      [](Script& s) { s.Key('x'); }, [](Script& s) { s.Key(27); },
      [](Script& s) { s.Click(600, 460); }};
  for (size_t i = 0; i < std::size(leaves); ++i) {
    s.Key(i % 2 ? 'o' : 'O').Check([&] { EXPECT_EQ(run->platform.GetBkColor(), Blue); });
    leaves[i](s);
    s.Check([&, i] { EXPECT_EQ(run->platform.GetBkColor(), 0) << "leave " << i; });
  }
  s.Key('X').Key(' ');
  ProgramRun r(dir.Path(), s);
  run = &r;
  ASSERT_EQ(r.Run(), 0);
  EXPECT_TRUE(r.host.ScriptFinished());
}

// Entry i of a 60-entry log in era 1 is dated the first of month i - 1, ten years later from
// entry 51 on; every third has no sentence, the others alternate between a yellow and a white
// one.
TEST(LogScreen, DrawsTheColumnsDatesSentencesAndYearsAtTheirPixels) {
  GameDir dir;
  GameSpec g = SmallGame("Pixels", 9000);
  g.era = 1;
  for (int i = 1; i <= 60; ++i)
    g.log.push_back(Entry(static_cast<uint16_t>(30 * (i - 1) + (i > 50 ? 3600 : 0)),
                          i % 3 == 0   ? 20
                          : i % 3 == 1 ? 7
                                       : 27,
                          0));
  dir.Write(SlotName(0), BuildSave(g));
  // The screen as it must look, drawn text by text.
  auto expected = [](int first) {
    auto session = std::make_unique<GraphicsSession>();
    Platform& p = session->p;
    p.SetBkColor(Blue);
    p.SetTextJustify(LeftText, CenterText);
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int k = 0; k < 50; ++k) {
      const int i = first + k, x = k < 25 ? 8 : 328, y = 12 + 16 * (k % 25);
      p.SetColor(Grey);
      p.OutTextXY(x, y, std::string(months[(i - 1) % 12]) + " 1");
      if (i % 3 == 0) continue;
      p.SetColor(i % 3 == 1 ? Yellow : White);
      p.OutTextXY(x + 64, y, i % 3 == 1 ? "Found great lost treasure." : "Today.");
    }
    p.SetColor(Blue);
    for (int y = 436; y <= 444; ++y) p.Line(31, y, 118, y);
    p.SetColor(White);
    p.OutTextXY(31, 440, first == 1 ? "1580 - 1584" : "1580 - 1594");
    return session;
  };
  ProgramRun* run = nullptr;
  auto count = [&](int x1, int y1, int x2, int y2, uint8_t c) {
    return run->Count(x1, y1, x2, y2, c);
  };
  // A frame around the year range and its erase band, which the page must not touch.
  auto frame = [&](uint8_t color) {
    for (int y = 435; y <= 445; ++y)
      for (int x = 30; x <= 119; ++x)
        if (x == 30 || x == 119 || y == 435 || y == 445 || color == Red)
          run->platform.PutPixel(x, y, color);
  };
  ProgramRun r(dir.Path(),
               Started()
                   .Key('0')
                   .Key('O')
                   .Check([&] {
                     EXPECT_TRUE(SameScreen(run->host.Screen(), expected(1)->host.Screen()));
                     // The first row of each column, the last row, and their first letters.
                     EXPECT_GT(count(8, 8, 15, 15, Grey), 0) << "J of Jan 1";
                     EXPECT_EQ(count(0, 8, 7, 15, Grey), 0);
                     EXPECT_GT(count(72, 8, 79, 15, Yellow), 0) << "F of Found";
                     EXPECT_EQ(count(56, 8, 71, 15, Yellow), 0);
                     EXPECT_GT(count(328, 8, 335, 15, Grey), 0) << "F of Feb 1, entry 26";
                     EXPECT_GT(count(392, 8, 399, 15, White), 0) << "T of Today, entry 26";
                     EXPECT_GT(count(8, 392, 15, 399, Grey), 0) << "J of Jan 1, entry 25";
                     EXPECT_GT(count(72, 392, 79, 399, Yellow), 0) << "entry 25";
                     EXPECT_EQ(count(0, 400, 639, 435, Grey), 0) << "nothing below row 25";
                     EXPECT_GT(count(31, 436, 38, 443, White), 0) << "1 of 1580";
                     EXPECT_EQ(count(0, 436, 30, 447, White), 0);
                     for (int x1 : {152, 256, 360, 464, 568})
                       EXPECT_EQ(run->Pixel(x1 + 2, 450), Grey) << "button at " << x1;
                     frame(Red);
                   })
                   .Key('1')
                   .Check([&] {
                     EXPECT_EQ(count(30, 435, 119, 435, Red), 90);
                     EXPECT_EQ(count(30, 445, 119, 445, Red), 90);
                     EXPECT_EQ(count(30, 436, 30, 444, Red), 9);
                     EXPECT_EQ(count(119, 436, 119, 444, Red), 9);
                     frame(Background);
                     EXPECT_TRUE(SameScreen(run->host.Screen(), expected(11)->host.Screen()));
                   })
                   .Key('X')
                   .Key('X')
                   .Key(' '));
  run = &r;
  ASSERT_EQ(r.Run(), 0);
}

// A log count that points past the loaded bytes, after a larger game has left its own log in
// the rest of the image: only the entries wholly inside the file are shown, and random paging
// stays on them.
TEST(LogScreen, ADamagedLogCountShowsOnlyTheEntriesOfTheFile) {
  // Slot 1 fills all 9000 bytes with white "Today." entries.
  GameSpec stale = SmallGame("Stale", 9000);
  stale.log.assign((9000 - 744) / 8, Entry(0, 27, 0));
  // Slot 0 has 6500 bytes, in which 719 yellow entries fit.
  constexpr int InFile = (6500 - 744) / 8, LastFirst = InFile - 49;
  GameSpec damaged = SmallGame("Damaged", 6500);
  for (int i = 1; i <= InFile; ++i)
    damaged.log.push_back(Entry(static_cast<uint16_t>(40 * i), 7, 0));
  const std::vector<uint8_t> sound = BuildSave(damaged);
  for (uint16_t count : {uint16_t{1000}, uint16_t{65535}}) {
    SCOPED_TRACE(count);
    std::vector<uint8_t> bytes = sound;
    bytes[742] = count & 0xFF;
    bytes[743] = count >> 8;
    GameDir dir;
    dir.Write(SlotName(0), bytes);
    WriteSlot(dir, 1, stale);
    ProgramRun* run = nullptr;
    std::mt19937 random(count);
    Script s = Started().Key('1').Key('0').Key('O').Check(
        [&] { EXPECT_EQ(run->program->Store.Image.LogCount(), count); });
    int first = 1;
    for (int n = 0; n < 120; ++n) {
      const Input inputs[] = {
          K('7'),        K('1'),  K('9'), K('3'),  E(Scan::Home), E(Scan::End), E(Scan::PgUp),
          E(Scan::PgDn), C(Home), C(End), C(PgUp), C(PgDn),       K('Q'),       E(Scan::Down)};
      const size_t pick = random() % (std::size(inputs) + 1);
      if (pick == std::size(inputs)) {
        s.Click(static_cast<int>(random() % 640), static_cast<int>(random() % 440));
      } else {
        Add(s, inputs[pick]);
        // The paging rules on the entries the file holds.
        const Button b = ButtonOf(inputs[pick]);
        if (b == Home) first = 1;
        if (b == End) first = LastFirst;
        if (b == PgUp) first = std::max(1, first - 50);
        if (b == PgDn) first = std::min(LastFirst, first + 50);
      }
      s.Check([&, first, n] {
        EXPECT_EQ(run->Count(0, 0, 639, 435, White), 0) << "input " << n;
        EXPECT_TRUE(ShowsPage(run->host.Screen(), sound, first)) << "input " << n;
      });
    }
    s.Key('X').Key('X').Key(' ');
    ProgramRun r(dir.Path(), s);
    run = &r;
    ASSERT_EQ(r.Run(), 0);
    EXPECT_TRUE(r.host.ScriptFinished());
    EXPECT_EQ(dir.Read(SlotName(0)), bytes);
  }
}

} // namespace
