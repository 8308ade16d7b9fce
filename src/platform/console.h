#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core.h"

// The text-mode console of the one text screen (80 x 25). It keeps its own copy of the
// screen, which tests read, and sends the same text to the host's terminal.
class TextConsole {
public:
  static constexpr int Columns = 80, Rows = 25;

  explicit TextConsole(PlatformCore& core);

  void ClrScr();
  void TextColor(int color);
  void GotoXY(int x, int y); // 1-based column and row
  void Write(std::string_view text);

  // False when standard output is no terminal (a pipe, a file): the text screen then makes no
  // sense, and a failure goes to standard error as one plain line instead.
  bool ConsoleIsTerminal() const { return core_.host.TermIsInteractive(); }
  void ErrorLine(std::string_view line) { core_.host.ErrorLine(line); }

  // The console copy, 1-based as GotoXY counts.
  char CharAt(int x, int y) const;
  int ColorAt(int x, int y) const;

private:
  PlatformCore& core_;
  std::array<char, Columns * Rows> chars_;
  std::array<uint8_t, Columns * Rows> colors_;
  int color_ = 7;
  int x_ = 1, y_ = 1; // y_ is Rows + 1 once text has run off the last row
};
