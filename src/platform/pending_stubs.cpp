// Constructors of the parts still being written, so the layer links meanwhile.
#include "console.h"
#include "dos_files.h"

TextConsole::TextConsole(PlatformCore& core) : core_(core) {}
DosFiles::DosFiles(PlatformCore& core) : core_(core) {}
