#pragma once

#include <bitset>
#include <cstdint>
#include <string>

#include "platform/platform.h"

using CharSet = std::bitset<256>;

// The entry box for a text of `maxLen` characters drawn at (x, y) under the current
// justification.
void TextBounds(Platform& p, int x, int y, int maxLen, int& left, int& top, int& right,
                int& bottom);

struct TextEntryRules {
  int MinLen = 0, MaxLen = 0;
  int CaseMode = 0;  // 0 no letters, 1 letters to lower case, 2 letters to upper case
  int DigitMode = 0; // 1 digits anywhere
  int BoxColor = 7, EditColor = 0, ClearColor = 1, DoneColor = 14;
  CharSet Allowed;      // further characters, not as the first one; Esc (27) cancels
  CharSet AllowedFirst; // further characters accepted also as the first one
  // The cells of the box; 0 for MaxLen. A longer text scrolls within them while it is typed,
  // its end in view, and is shown at the end as "..." and its end.
  int Shown = 0;
};

// The text typed at (x, y) from the keyboard; "\033" when cancelled with Esc, the empty text
// at once when nothing can be typed. The caller hides the pointer.
std::string TextEntry(Platform& p, int x, int y, const TextEntryRules& rules);
