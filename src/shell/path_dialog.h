#pragma once

#include "widgets/text_entry.h"

// What the PATH dialog lets a directory be typed with: every printable character, letters
// turned to capitals, also as the first one; Esc cancels.
TextEntryRules PathRules();
