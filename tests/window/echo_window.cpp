// A tiny program on the real window for the Xvfb test: draws known colours, then prints every
// press and key it reads, one line each, until Esc. The driver compares the lines and pixels.
#include <cstdio>

#include "platform/clock.h"
#include "platform/core.h"
#include "platform/events.h"
#include "platform/keyboard.h"
#include "platform/sdl/sdl_host.h"

namespace {

void FillRect(Framebuffer& fb, int x1, int y1, int x2, int y2, uint8_t colour) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) fb.Put(x, y, colour);
}

// The test picture: blue background; a red square at the top left; a dark green square (colour
// 2 redefined through its DAC register); a brown one (colour 6, palette register 20); and a
// white pixel at (639, 479).
void DrawPicture(Framebuffer& fb) {
  fb.Fill(1);
  FillRect(fb, 0, 0, 99, 99, 4);
  fb.SetDac(2, {0, 22, 0});
  FillRect(fb, 200, 0, 299, 99, 2);
  FillRect(fb, 400, 0, 499, 99, 6);
  fb.Put(639, 479, 15);
}

// Prints every press, key and turn of the wheel until Esc; x hides the pointer, the next x
// shows it again, and p tells how many passes the loop made since the last p.
void EchoInput(PlatformCore& core, Events& events, Keyboard& keyboard, Clock& clock) {
  bool hidden = false;
  for (int passes = 1;; ++passes) {
    // As the editor's screens wait: 33 ms while input waits, else until some comes.
    if (core.InputWaiting() || events.WheelWaiting())
      clock.Delay(33);
    else
      clock.SleepUntilInput();
    if (int notches = events.TakeWheel()) std::printf("wheel %d\n", notches);

    TEvent e;
    events.GetMouseEvent(e);
    if (e.What == evMouseDown)
      std::printf("press %d %d buttons %d double %d\n", e.Where.X, e.Where.Y, e.Buttons,
                  e.Double ? 1 : 0);
    if (!keyboard.KeyPressed()) continue;
    uint8_t key = keyboard.ReadKey();
    if (key == 0) {
      std::printf("key 0 %d\n", keyboard.ReadKey());
      continue;
    }
    std::printf("key %d\n", key);
    if (key == 'p') {
      std::printf("passes %d\n", passes);
      passes = 0;
    }
    if (key == 'x') {
      if (hidden)
        events.ShowMouse();
      else
        events.HideMouse();
      hidden = !hidden;
    }
    if (key == 27) return;
  }
}

} // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  SdlHost host;
  PlatformCore core(host);
  Events events(core);
  Keyboard keyboard(core);
  Clock clock(core);

  int opened = host.OpenWindow();
  std::printf("open %d\n", opened);
  if (opened != 0) return 2;
  std::fprintf(stderr, "presenting through %s\n", host.PresenterDescription().c_str());
  core.windowOpen = true;
  DrawPicture(core.screen);
  events.InitEvents();
  events.SetMousePos(320, 240);
  core.Poll();
  std::printf("ready\n");

  try {
    EchoInput(core, events, keyboard, clock);
  } catch (const ProgramHalt& halt) {
    std::printf("stopped %d\n", halt.code);
    return halt.code;
  }
  events.DoneEvents();
  host.CloseWindow();
  core.windowOpen = false;
  std::printf("closed%s\n", core.closeRequested ? " by request" : "");
  return 0;
}
