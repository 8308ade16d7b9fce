#pragma once

#include <string>
#include <string_view>

struct SDL_Window;

// What SDL leaves undone on an X server: the title outside a UTF-8 locale, and full screen
// where no window manager runs. Without X11 at build time, or on another video driver, the
// calls do nothing and say so.

// The title in ISO 8859-1, as WM_NAME of type STRING holds it: a dash becomes "-", any other
// character outside the set "?".
std::string Latin1Title(std::string_view utf8);

// Sets the window's title as the window system's conventions define it, in any locale:
// _NET_WM_NAME, which desktops show, in UTF-8, and WM_NAME in ISO 8859-1. False when the
// window is no X11 window.
bool SetX11Title(SDL_Window* window, std::string_view utf8);

// False when the window is an X11 window and no window manager that follows the EWMH
// conventions runs: nobody then makes a window full screen on request.
bool HasWindowManager(SDL_Window* window);

// Offers the window manager the icon at every size up to Icon::WindowSizeMax in
// _NET_WM_ICON, where SDL puts only one. False when the window is no X11 window.
bool SetX11Icons(SDL_Window* window);

// Asks the X server for no pointer motion on the window: nothing in it follows the pointer,
// which is the system's cursor, so a move must not wake the program. False when the window is
// no X11 window.
bool StopX11Motion(SDL_Window* window);

// Where the pointer is in the window, asked of the X server: with no motion coming, SDL's
// place for a press is the last one it heard of. False when the window is no X11 window.
bool X11PointerInWindow(SDL_Window* window, int& x, int& y);
