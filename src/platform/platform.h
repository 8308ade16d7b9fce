#pragma once

#include "clock.h"
#include "console.h"
#include "core.h"
#include "events.h"
#include "files/dos_files.h"
#include "graph.h"
#include "keyboard.h"

// The whole layer the program sees: graphics, mouse events, keyboard, clock, text console and
// files, with the operation names of the platform the program was written for.
class Platform : public PlatformCore,
                 public Graph,
                 public Events,
                 public Keyboard,
                 public Clock,
                 public TextConsole,
                 public DosFiles {
public:
  explicit Platform(Host& host)
      : PlatformCore(host), Graph(Core(this)), Events(Core(this)), Keyboard(Core(this)),
        Clock(Core(this)), TextConsole(Core(this)), DosFiles(Core(this)) {}

private:
  // Not a member call: the other bases are not built yet, only the core is.
  static PlatformCore& Core(PlatformCore* core) { return *core; }
};
