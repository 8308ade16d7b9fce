#pragma once

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <string>
#include <string_view>
#include <unistd.h>

// What both programs, the command line's and the window's, write to the terminal with.

// `text` on `to` at once; false when it could not all be written (errno says why).
inline bool WriteNow(std::string_view text, std::FILE* to) {
  const bool written = std::fwrite(text.data(), 1, text.size(), to) == text.size();
  return std::fflush(to) == 0 && written;
}

// Colour is for a terminal that shows it, unless NO_COLOR holds a value (an empty one asks
// for nothing).
inline bool ColourWanted(bool terminal, const char* noColor, const char* term) {
  return terminal && (noColor == nullptr || *noColor == '\0') && term &&
         std::strcmp(term, "dumb") != 0;
}

// Standard output is a terminal that shows colours, and NO_COLOR does not ask for none.
inline bool ColourTerminal() {
  return ColourWanted(isatty(STDOUT_FILENO) == 1, std::getenv("NO_COLOR"), std::getenv("TERM"));
}

// The characters of the user's locale are UTF-8. The program's own locale stays as it was.
inline bool Utf8Locale() {
  const char* was = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = was ? was : "C";
  std::setlocale(LC_CTYPE, "");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

// Standard output as tools keep it: the first failed write is remembered, and the program's
// end reports it.
class StandardOutput {
public:
  void Out(std::string_view text) {
    if (error_ == 0 && !WriteNow(text, stdout)) error_ = errno ? errno : EIO;
  }
  void Err(std::string_view text) { WriteNow(text, stderr); }

  // The exit code once the program is done: `code`, or after a failed write 2 and one line on
  // standard error. A reader that closed the pipe ends the program as it would have without
  // the write being checked, quietly, by the signal.
  int Finish(int code) {
    if (error_ == 0 && std::fclose(stdout) != 0) error_ = errno ? errno : EIO;
    if (error_ == 0) return code;
    if (error_ == EPIPE) {
      std::signal(SIGPIPE, SIG_DFL);
      std::raise(SIGPIPE);
    }
    Err(std::string("quartermaster: write error: ") + std::strerror(error_) + "\n");
    return 2;
  }

private:
  int error_ = 0;
};
