/*
 * Lets AnswerPlainly finish first, refuses any action but Command with code 2, and builds a
 * Platform only after that.
 */
#include "terminal_run.h"

#include "platform/platform.h"

int RunTerminal(const CommandLine& c, Host& host, CommandOutput& output) {
  int code = 2;
  if (AnswerPlainly(c, output, code)) return code;
  if (c.action != CommandLine::Command) {
    output.err += "quartermaster: the window's program runs the editor\n";
    return 2;
  }
  Platform platform(host);
  return RunSaveCommand(platform, c.command, output);
}
