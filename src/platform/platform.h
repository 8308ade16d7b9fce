#pragma once

#include "clock.h"
#include "console.h"
#include "core.h"
#include "dos_files.h"
#include "events.h"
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
      : PlatformCore(host), Graph(Core()), Events(Core()), Keyboard(Core()), Clock(Core()),
        TextConsole(Core()), DosFiles(Core()) {}

private:
  // A static cast, not a member call: the other bases are not built yet.
  PlatformCore& Core() { return static_cast<PlatformCore&>(*this); }
};
