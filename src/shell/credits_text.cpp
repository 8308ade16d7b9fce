/*
 * Builds the credits lines in Init, each piece cut to a fixed length, and draws them by number in
 * PrintLine. Init has to come first, since it sets the platform pointer that PrintLine draws
 * through.
 */
#include "credits_text.h"

#include <string_view>

namespace {

// Appends one character at a time, cutting to the line's length.
void Build(std::string& line, std::string_view text, size_t max) {
  for (char c : text)
    if (line.size() < max) line += c;
}

// One digit from a value that counts in fives, for values below 50: 5 gives '1', 0 gives '0'.
// Init(0, 0, 5) thus makes "Version 1.0", with n1 left out at zero.
char Digit(uint8_t v) { return static_cast<char>(48 + v / 5); }

} // namespace

void TCreditsText::Init(Platform& platform, uint8_t n1, uint8_t n2, uint8_t n3) {
  P = &platform;
  // Build only appends, so a second Init would otherwise add to the old text.
  for (std::string* line : {&Line1, &Line2, &Line3, &Line4, &Line5, &Line6, &Line7, &LinePrefix,
                            &Line8, &Line9, &Line10})
    line->clear();
  Build(Line1, "the editor's team", 17);
  Build(Line2, "with quartermaster --version,", 29);
  Build(Line3, "the steps and your saves,", 25);
  Build(Line4, "Free software.", 14);
  Build(Line5, "Version ", 12);
  Build(Line5, std::string(1, Digit(n3)), 12);
  Build(Line5, ".", 12);
  Build(Line5, std::string(1, Digit(n2)), 12);
  if (n1 > 0) Build(Line5, std::string(1, Digit(n1)), 12);
  // Line7 is built before Line6, which copies it.
  Build(Line7, "Written by", 11);
  Build(Line6, Line7, 28);
  Build(Line6, " ", 28);
  Build(Line6, Line1, 28);
  Build(LinePrefix, "This program is ", 16);
  Build(Line8, "unofficial", 26);
  Line8 = LinePrefix + Line8;
  Build(Line9, "fan-made.", 25);
  Line9 = LinePrefix + Line9;
  Build(Line10, "as the file README.md says.", 27);
}

void TCreditsText::PrintLine(int n, int x, int y, int color) {
  const std::string* lines[] = {&Line1, &Line2, &Line3, &Line4, &Line5,
                                &Line6, &Line7, &Line8, &Line9, &Line10};
  int saved = P->GetColor();
  P->SetColor(color);
  if (n >= 1 && n <= 10) P->OutTextXY(x, y, *lines[n - 1]);
  P->SetColor(saved);
}
