#include "x11_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>
#include <vector>

#include "../graphics/icon.h"

#ifdef QM_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#ifdef QM_XI2
#include <X11/extensions/XInput2.h>
#endif
#endif

namespace {

// The code point at `i`, which moves past it; -1 for a byte that starts no whole sequence.
int32_t NextCodePoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t at) { return static_cast<unsigned char>(s[at]); };
  unsigned char lead = byte(i++);
  if (lead < 0x80) return lead;
  int more = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : -1;
  if (more < 0) return -1;
  int32_t code = lead & (0x3f >> more);
  for (; more > 0; --more) {
    if (i == s.size() || (byte(i) & 0xc0) != 0x80) return -1;
    code = code << 6 | (byte(i++) & 0x3f);
  }
  return code;
}

} // namespace

std::string Latin1Title(std::string_view utf8) {
  std::string latin1;
  for (size_t i = 0; i < utf8.size();) {
    int32_t code = NextCodePoint(utf8, i);
    if ((code >= 0 && code < 0x80) || (code >= 0xa0 && code <= 0xff))
      latin1 += static_cast<char>(code);
    else
      latin1 += code == 0x2013 || code == 0x2014 ? '-' : '?';
  }
  return latin1;
}

#ifdef QM_X11
namespace {

bool X11Info(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
         info.subsystem == SDL_SYSWM_X11;
}

// The one window a property of type WINDOW names; 0 when there is none.
::Window WindowProperty(Display* display, ::Window of, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window named = 0;
  if (XGetWindowProperty(display, of, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1)
    named = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return named;
}

// Xlib reports errors through one process-wide handler: this one only notes them, for as long
// as a trap is set.
bool trappedError = false;
int NoteError(Display*, XErrorEvent*) {
  trappedError = true;
  return 0;
}

class ErrorTrap {
public:
  explicit ErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);
    trappedError = false;
    previous_ = XSetErrorHandler(NoteError);
  }
  ~ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  bool Failed() {
    XSync(display_, False);
    return trappedError;
  }

private:
  Display* display_;
  int (*previous_)(Display*, XErrorEvent*);
};

} // namespace

bool SetX11Title(SDL_Window* window, std::string_view utf8) {
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return false;
  Display* display = info.info.x11.display;
  auto set = [&](Atom property, Atom type, const std::string& bytes) {
    XChangeProperty(display, info.info.x11.window, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
  };
  set(XInternAtom(display, "_NET_WM_NAME", False), XInternAtom(display, "UTF8_STRING", False),
      std::string(utf8));
  set(XA_WM_NAME, XA_STRING, Latin1Title(utf8));
  XFlush(display);
  return true;
}

// As the EWMH conventions say: the root names a window, and that window names itself; a
// manager that has gone leaves the first behind.
bool HasWindowManager(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return true;
  Display* display = info.info.x11.display;
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  ::Window named = WindowProperty(display, DefaultRootWindow(display), check);
  if (named == 0) return false;
  ErrorTrap trap(display);
  bool itself = WindowProperty(display, named, check) == named;
  return itself && !trap.Failed();
}

#ifdef QM_XI2
// Takes the pointer's motion out of what this client asked XInput2 to send for `window`,
// keeping everything else.
void StopXI2Motion(Display* display, ::Window window) {
  int count = 0;
  XIEventMask* masks = XIGetSelectedEvents(display, window, &count);
  if (masks == nullptr) return;
  for (int i = 0; i < count; ++i)
    for (int event : {XI_Motion, XI_RawMotion})
      if (masks[i].mask_len > event / 8) XIClearMask(masks[i].mask, event);
  XISelectEvents(display, window, masks, count);
  XFree(masks);
}
#endif

// SDL asks for the pointer's motion three ways: in the window's core event mask, through
// XInput2 on the window, and as raw motion on the root window, which comes for any move
// anywhere on the screen. All three are taken back.
bool StopX11Motion(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return false;
  Display* display = info.info.x11.display;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0) return false;
  constexpr long Motion = PointerMotionMask | PointerMotionHintMask | ButtonMotionMask |
                          Button1MotionMask | Button2MotionMask | Button3MotionMask |
                          Button4MotionMask | Button5MotionMask;
  XSelectInput(display, info.info.x11.window, attributes.your_event_mask & ~Motion);
#ifdef QM_XI2
  int opcode = 0, event = 0, error = 0;
  if (XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) {
    ErrorTrap trap(display);
    StopXI2Motion(display, info.info.x11.window);
    StopXI2Motion(display, DefaultRootWindow(display));
  }
#endif
  XFlush(display);
  return true;
}

bool SetX11Icons(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return false;
  Display* display = info.info.x11.display;
  // Width, height, then ARGB pixels: CARDINALs, which Xlib holds in longs.
  std::vector<unsigned long> icons;
  for (int size : Icon::DesktopSizes) {
    if (size > Icon::WindowSizeMax) break;
    icons.push_back(static_cast<unsigned long>(size));
    icons.push_back(static_cast<unsigned long>(size));
    for (IconPixel p : Icon::Drawn(size))
      icons.push_back(uint32_t(p.a) << 24 | uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
  }
  XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_ICON", False),
                  XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(icons.data()),
                  static_cast<int>(icons.size()));
  XFlush(display);
  return true;
}

bool X11PointerInWindow(SDL_Window* window, int& x, int& y) {
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return false;
  ::Window root = 0, child = 0;
  int rootX = 0, rootY = 0;
  unsigned int buttons = 0;
  return XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY,
                       &x, &y, &buttons) == True;
}

#else

bool SetX11Title(SDL_Window*, std::string_view) { return false; }
bool SetX11Icons(SDL_Window*) { return false; }
bool HasWindowManager(SDL_Window*) { return true; }
bool StopX11Motion(SDL_Window*) { return false; }
bool X11PointerInWindow(SDL_Window*, int&, int&) { return false; }

#endif
