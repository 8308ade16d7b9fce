// The text console of the graphics failure screen: its copy of the 80 x 25 cells and the ANSI
// text the terminal receives.
#include <gtest/gtest.h>

#include "platform/headless/headless_host.h"
#include "platform/platform.h"

namespace {

// Columns and rows count from 1, as in GotoXY, and both `from` and `to` are included.
std::string Row(const Platform& p, int y, int from, int to) {
  std::string text;
  for (int x = from; x <= to; ++x) text += p.CharAt(x, y);
  return text;
}

TEST(TextConsole, FailureScreenLandsOnItsRowsInItsColours) {
  HeadlessHost host;
  Platform p(host);
  std::string stars;
  for (int i = 0; i < 20; ++i) stars += "* ";
  // Text put on row 5 before ClrScr, so that the blank row checked below proves the clearing.
  p.GotoXY(5, 5);
  p.Write("old");
  p.ClrScr();
  p.TextColor(12);
  p.GotoXY(1, 10);
  p.Write(stars);
  p.TextColor(7);
  p.GotoXY(1, 12);
  p.Write("This software requires VGA graphics.");
  p.GotoXY(1, 14);
  p.Write("Press a key .... ");
  p.TextColor(12);
  p.GotoXY(1, 16);
  p.Write(stars);

  // The stars fill 40 columns; the 41st is read too, to show that nothing was written past them.
  EXPECT_EQ(Row(p, 10, 1, 41), stars + " ");
  EXPECT_EQ(Row(p, 16, 1, 40), stars);
  EXPECT_EQ(Row(p, 12, 1, 36), "This software requires VGA graphics.");
  EXPECT_EQ(Row(p, 14, 1, 18), "Press a key ....  ");
  EXPECT_EQ(Row(p, 5, 1, 80), std::string(80, ' '));
  EXPECT_EQ(p.ColorAt(1, 10), 12);
  EXPECT_EQ(p.ColorAt(40, 16), 12);
  EXPECT_EQ(p.ColorAt(36, 12), 7);

  const std::string& out = host.TermOutput();
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(out.find("\x1b[91m\x1b[10;1H* * "), std::string::npos) << "light red, row 10";
  EXPECT_NE(out.find("\x1b[37m\x1b[12;1HThis software"), std::string::npos) << "light grey";
  // The output must end with the reset, or the terminal would keep the last colour.
  EXPECT_EQ(out.substr(out.size() - 4), "\x1b[0m");
}

TEST(TextConsole, CursorWrapsAtColumn80AndIgnoresPositionsOffScreen) {
  HeadlessHost host;
  Platform p(host);
  p.ClrScr();
  p.GotoXY(79, 3);
  p.GotoXY(81, 1); // ignored
  p.GotoXY(1, 26); // ignored
  // The cursor is still at column 79 of row 3, so "ab" fills the row and "c" wraps to row 4.
  p.Write("abc");
  EXPECT_EQ(p.CharAt(79, 3), 'a');
  EXPECT_EQ(p.CharAt(80, 3), 'b');
  EXPECT_EQ(p.CharAt(1, 4), 'c');
  p.GotoXY(80, 25);
  p.Write("xy"); // the screen never scrolls: what runs off the last row is dropped
  EXPECT_EQ(p.CharAt(80, 25), 'x');
  EXPECT_EQ(p.CharAt(1, 25), ' ');
  EXPECT_EQ(p.CharAt(1, 1), ' ');
}

TEST(TextConsole, CrtColoursMapToTheirAnsiNumbers) {
  // The CRT order has blue as 1 and red as 4, ANSI the reverse, so 1 gives 34 and 4 gives 31.
  // Colours from 8 up use the bright range from 90.
  const int sgr[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  for (int color = 0; color < 16; ++color) {
    HeadlessHost host;
    Platform p(host);
    p.TextColor(color);
    p.Write("x");
    // rfind from position 0 tests for a prefix; the new host for each colour makes its escape the
    // first output.
    EXPECT_EQ(host.TermOutput().rfind("\x1b[" + std::to_string(sgr[color]) + "m", 0), 0u)
        << "colour " << color;
    EXPECT_EQ(p.ColorAt(1, 1), color);
  }
}

} // namespace
