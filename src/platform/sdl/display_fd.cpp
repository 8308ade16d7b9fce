#include "display_fd.h"

// X11's names (Window, None, Bool ...) stay in this file.
#include <SDL_syswm.h>

int DisplayFd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
    return ConnectionNumber(info.info.x11.display);
#endif
  static_cast<void>(window);
  return -1;
}
