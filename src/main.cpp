// Quartermaster: the editor for the saved games of Pirates! Gold, run in the game directory.
#include "platform/platform.h"
#include "platform/sdl/sdl_host.h"
#include "shell/program.h"

int main() {
  SdlHost host;
  Platform platform(host);
  return RunProgram(platform);
}
