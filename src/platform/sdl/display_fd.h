#pragma once

#include <SDL.h>

// The descriptor of the window system's connection, where a wait may sleep in poll() itself:
// X11's, whose events SDL takes in whole on every pump, so that nothing waits unseen while
// poll() sleeps. -1 for any other video driver. (SDL's own wait sends itself a wake-up message
// for every event it takes in while it waits: two wake-ups where one will do.)
int DisplayFd(SDL_Window* window);
