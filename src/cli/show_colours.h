#pragma once

#include <cstdint>

// The colours of --show's text: those the screens draw the same values in (the tests hold the
// two to each other), as indexes of the old 16-colour palette; 0 is the terminal's own.

// Spanish light red, English white, French light cyan, Dutch yellow; any other nation 0.
constexpr uint8_t ShownNationColour(uint8_t nation) {
  constexpr uint8_t colours[] = {12, 15, 11, 14};
  return nation < 4 ? colours[nation] : 0;
}
// Allied light green, at war light red, peace light blue.
constexpr uint8_t ShownRelationColour(uint8_t relation) {
  return relation == 1 ? 10 : relation == 255 ? 12 : 9;
}
// A log entry's sentence by its event.
constexpr uint8_t ShownSentenceColour(uint8_t event) {
  constexpr uint8_t LightGreen = 10, LightCyan = 11, LightRed = 12, LightMagenta = 13, Yellow = 14,
                    White = 15;
  if (event == 2) return LightMagenta;
  if (event >= 4 && event <= 6) return LightCyan;
  if (event == 26) return LightRed;
  if (event == 27) return White;
  if ((event >= 28 && event <= 36) || event == 94 || event == 98) return LightGreen;
  return Yellow;
}
