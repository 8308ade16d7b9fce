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
      : PlatformCore(host), Graph(core()), Events(core()), Keyboard(core()), Clock(core()),
        TextConsole(core()), DosFiles(core()) {}

private:
  PlatformCore& core() { return *this; }
};
