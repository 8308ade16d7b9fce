#pragma once

#include <cstdint>

// The colours the screens show the game's values in, as indexes of the 16-colour palette; the
// command line's text uses the same.

// Light red, white, light cyan, yellow for nations 0..3; -1 for any other number.
constexpr int NationColor(uint8_t nation) {
  constexpr uint8_t colours[] = {12, 15, 11, 14};
  return nation < 4 ? colours[nation] : -1;
}
// Allied light green, at war light red, peace light blue.
constexpr uint8_t RelationColor(uint8_t relation) {
  return relation == 1 ? 10 : relation == 255 ? 12 : 9;
}
// The colour of a log entry's sentence by its event.
constexpr uint8_t LogSentenceColor(uint8_t event) {
  constexpr uint8_t LightGreen = 10, LightCyan = 11, LightRed = 12, LightMagenta = 13, Yellow = 14,
                    White = 15;
  if (event == 2) return LightMagenta;
  if (event >= 4 && event <= 6) return LightCyan;
  if (event == 26) return LightRed;
  if (event == 27) return White;
  if ((event >= 28 && event <= 36) || event == 94 || event == 98) return LightGreen;
  return Yellow;
}
