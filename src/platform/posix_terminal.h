#pragma once

#include <string_view>

// The real text terminal: standard output, one key from standard input, standard error.
namespace PosixTerminal {
// Writes the bytes to standard output and flushes them.
void Write(std::string_view bytes);
// One key: from a terminal in raw mode (restored afterwards; an escape sequence counts as one
// key and gives 27), else one byte. -1 at the end of input.
int ReadKey();
// True when standard output is a terminal.
bool IsInteractive();
// One line on standard error, after "quartermaster: " unless it starts so.
void ErrorLine(std::string_view line);
} // namespace PosixTerminal
