// When the command line colours its output: a terminal that shows colours, unless NO_COLOR
// holds a value.
#include <gtest/gtest.h>

#include "platform/posix_terminal.h"
#include "terminal_output.h"

// An unset and an empty NO_COLOR both leave colours on, while any other value turns them off, even
// "0". A terminal type of "dumb" or none at all also means no colour.
TEST(TerminalOutput, ColourOnlyOnATerminalAndNotWhenNoColorHoldsAValue) {
  struct Case {
    bool terminal;
    const char* noColor;
    const char* term;
    bool colour;
  } cases[] = {
      {true, nullptr, "xterm", true},   {true, "", "xterm", true},
      {true, "1", "xterm", false},      {true, "0", "xterm", false},
      {false, nullptr, "xterm", false}, {true, nullptr, "dumb", false},
      {true, nullptr, nullptr, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColourWanted(c.terminal, c.noColor, c.term), c.colour)
        << c.terminal << " NO_COLOR=" << (c.noColor ? c.noColor : "(unset)")
        << " TERM=" << (c.term ? c.term : "(unset)");
}

// The name is put in front only where the line does not already begin with it: the first line
// gains "quartermaster: ", the second is printed unchanged, not with the name twice.
TEST(TerminalOutput, EveryLineOnStandardErrorNamesTheProgram) {
  testing::internal::CaptureStderr();
  PosixTerminal::ErrorLine("Cannot save PIRATES1.SAV: No space left on device");
  PosixTerminal::ErrorLine("quartermaster: cannot open the window");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "quartermaster: Cannot save PIRATES1.SAV: No space left on device\n"
            "quartermaster: cannot open the window\n");
}
