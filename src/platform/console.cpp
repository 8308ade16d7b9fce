#include "console.h"

#include <string>

namespace {

// Crt's colour numbers are IBM's (bit 0 blue, bit 1 green, bit 2 red, bit 3 bright); ANSI
// numbers its colours red = 1, green = 2, blue = 4.
std::string ColorSequence(int color) {
  int ansi = ((color & 1) << 2) | (color & 2) | ((color & 4) >> 2);
  return "\x1b[" + std::to_string((color & 8 ? 90 : 30) + ansi) + "m";
}

std::string CursorSequence(int x, int y) {
  return "\x1b[" + std::to_string(y) + ";" + std::to_string(x) + "H";
}

} // namespace

TextConsole::TextConsole(PlatformCore& core) : core_(core) {
  chars_.fill(' ');
  colors_.fill(static_cast<uint8_t>(color_));
}

void TextConsole::ClrScr() {
  chars_.fill(' ');
  colors_.fill(static_cast<uint8_t>(color_));
  x_ = y_ = 1;
  core_.host.TermWrite("\x1b[0m\x1b[2J\x1b[H");
}

void TextConsole::TextColor(int color) { color_ = color & 15; }

// Crt ignores a position off the screen.
void TextConsole::GotoXY(int x, int y) {
  if (x < 1 || x > Columns || y < 1 || y > Rows) return;
  x_ = x;
  y_ = y;
  core_.host.TermWrite(CursorSequence(x_, y_));
}

// Text that runs past the last row is dropped: the one text screen never scrolls.
void TextConsole::Write(std::string_view text) {
  std::string out = ColorSequence(color_);
  if (y_ <= Rows) out += CursorSequence(x_, y_);
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      if (c == '\r')
        x_ = 1;
      else if (y_ <= Rows)
        ++y_;
      if (y_ <= Rows) out += CursorSequence(x_, y_);
      continue;
    }
    if (y_ > Rows) break;
    int cell = (y_ - 1) * Columns + (x_ - 1);
    chars_[cell] = c;
    colors_[cell] = static_cast<uint8_t>(color_);
    out += c;
    if (++x_ > Columns) {
      x_ = 1;
      ++y_;
      if (y_ <= Rows) out += CursorSequence(1, y_);
    }
  }
  out += "\x1b[0m";
  core_.host.TermWrite(out);
}

char TextConsole::CharAt(int x, int y) const {
  if (x < 1 || x > Columns || y < 1 || y > Rows) return ' ';
  return chars_[(y - 1) * Columns + (x - 1)];
}

int TextConsole::ColorAt(int x, int y) const {
  if (x < 1 || x > Columns || y < 1 || y > Rows) return 0;
  return colors_[(y - 1) * Columns + (x - 1)];
}
