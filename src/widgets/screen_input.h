#pragma once

#include "platform/platform.h"

// The event record and the extended-key flag that every screen loop fills. The program owns
// the one instance; screens and dialogs receive it.
struct ScreenInput {
  TEvent MouseEvent;
  bool ExtendedKey = false;
};
