#pragma once

#include <string>

class Platform;

// Where the window's program starts the editor: the game directory given on its command line,
// the one used last (the menu's way), or the current one.
struct WindowStart {
  std::string directory; // empty: the current directory
  bool lastDirectory = false;
};

// The window's run: the editor on `platform` from the game directory `start` names; returns
// the exit code. A directory that cannot be used is one line on standard error and code 2.
int RunWindow(Platform& platform, const WindowStart& start);
