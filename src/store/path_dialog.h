#pragma once

#include "widgets/text_entry.h"

// What the PATH dialog lets a directory be typed with: capitals, digits, the host's separator
// (also first) and ":", "\\", "_", "~" after the first character; Esc cancels.
TextEntryRules PathRules();
