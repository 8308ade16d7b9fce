#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text for a terminal: UTF-8, columns padded by characters, not bytes, and the screens'
// colours only when `colour` is on (the output is a terminal that shows them).
class TextOut {
public:
  explicit TextOut(bool colour) : colour_(colour) {}

  // `text` in one of the screens' 16 colours.
  TextOut& Coloured(uint8_t color, std::string_view text);
  TextOut& Heading(std::string_view text);
  TextOut& Plain(std::string_view text);
  // `text` padded with blanks to `width` characters (left-aligned), or right-aligned.
  TextOut& Left(std::string_view text, int width, uint8_t color = 0);
  TextOut& Right(std::string_view text, int width, uint8_t color = 0);
  TextOut& Line() { return Plain("\n"); }

  const std::string& Text() const { return text_; }

private:
  bool colour_;
  std::string text_;
};

// The number of characters of UTF-8 text.
int Characters(std::string_view utf8);
