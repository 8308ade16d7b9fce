#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unistd.h>

// What both programs, the command line's and the window's, write to the terminal with.

// `text` on `to` at once.
inline void WriteNow(std::string_view text, std::FILE* to) {
  std::fwrite(text.data(), 1, text.size(), to);
  std::fflush(to);
}

// Standard output is a terminal that shows colours, and NO_COLOR does not ask for none.
inline bool ColourTerminal() {
  const char* term = std::getenv("TERM");
  return isatty(STDOUT_FILENO) && std::getenv("NO_COLOR") == nullptr && term &&
         std::strcmp(term, "dumb") != 0;
}
