#include "text_out.h"

namespace {

// The ANSI colour of each of the 16 colours, 0 for the terminal's own: the normal, not the bright,
// colours, which read on light and dark terminals alike; light grey and white as the terminal's own
// text.
constexpr int Ansi[16] = {0, 34, 32, 36, 31, 35, 33, 0, 90, 34, 32, 36, 31, 35, 33, 0};

std::string Blanks(int n) { return n > 0 ? std::string(n, ' ') : std::string(); }

} // namespace

int Characters(std::string_view utf8) {
  int n = 0;
  for (char c : utf8) n += (static_cast<uint8_t>(c) & 0xC0) != 0x80;
  return n;
}

TextOut& TextOut::Coloured(uint8_t color, std::string_view text) {
  const int ansi = Ansi[color & 15];
  if (!colour_ || ansi == 0 || text.empty()) return Plain(text);
  text_ += "\x1b[" + std::to_string(ansi) + "m";
  text_ += text;
  text_ += "\x1b[0m";
  return *this;
}

TextOut& TextOut::Heading(std::string_view text) {
  if (!colour_) return Plain(text);
  text_ += "\x1b[1m";
  text_ += text;
  text_ += "\x1b[0m";
  return *this;
}

TextOut& TextOut::Plain(std::string_view text) {
  text_ += text;
  return *this;
}

TextOut& TextOut::Left(std::string_view text, int width, uint8_t color) {
  Coloured(color, text);
  return Plain(Blanks(width - Characters(text)));
}

TextOut& TextOut::Right(std::string_view text, int width, uint8_t color) {
  Plain(Blanks(width - Characters(text)));
  return Coloured(color, text);
}
