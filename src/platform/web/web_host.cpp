#include "web_host.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <deque>
#include <string>

#include "../graphics/pointer_sprite.h"
#include "../local_time.h"
#include "canvas_frame.h"
#include "canvas_view.h"
#include "touch_gestures.h"
#include "web_keys.h"

namespace {

constexpr int W = Framebuffer::Width;
constexpr const char* CanvasId = "#screen";
// The element that takes the keys and goes full screen: the canvas with its black border.
constexpr const char* StageId = "#stage";
// setTimeout counts in 32 bits; a longer wait sleeps again.
constexpr int64_t LongestSleepMs = int64_t{1} << 30;
// Error code of OpenWindow besides -2: the page has a canvas but no 2D context for it.
constexpr int NoContext = -11;

// clang-format off
// The page's side of the backend. Module.qmPage holds the page's hooks; every call tolerates a
// page without them.
EM_JS(int, qm_open_canvas, (), {
  var canvas = document.getElementById("screen");
  if (!canvas) return -2;
  var context = canvas.getContext("2d", {alpha: false});
  if (!context) return -11;
  Module.qmCanvas = canvas;
  Module.qmContext = context;
  return 0;
});

EM_JS(void, qm_close_canvas, (), {
  if (Module.qmCanvas) Module.qmCanvas.style.cursor = "";
  Module.qmContext = null;
});

EM_JS(void, qm_put_rows, (const uint8_t* rgba, int top, int count), {
  if (!Module.qmContext) return;
  var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, count * 640 * 4);
  Module.qmContext.putImageData(new ImageData(bytes, 640, count), 0, top);
});

// The pointer sprite as the canvas's cursor, or no cursor when rgba is 0.
EM_JS(void, qm_set_cursor, (const uint8_t* rgba, int width, int height, double ratio), {
  var canvas = Module.qmCanvas;
  if (!canvas) return;
  if (!rgba) {
    canvas.style.cursor = "none";
    return;
  }
  var image = document.createElement("canvas");
  image.width = width;
  image.height = height;
  var pixels = new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4));
  image.getContext("2d").putImageData(new ImageData(pixels, width, height), 0, 0);
  var url = "url(" + image.toDataURL("image/png") + ")";
  canvas.style.cursor = url + " 0 0, auto";
  // On a high-density screen the image has device pixels; browsers without image-set keep
  // the plain one.
  if (ratio != 1) canvas.style.cursor = "-webkit-image-set(" + url + " " + ratio + "x) 0 0, auto";
});

// Sleeps until the time is up or qm_wake is called; the rest of the page runs meanwhile.
EM_JS(void, qm_sleep, (double ms), {
  Asyncify.handleSleep(function(wakeUp) {
    var timer = setTimeout(wake, ms);
    function wake() {
      clearTimeout(timer);
      Module.qmWake = null;
      wakeUp();
    }
    // Called from an event's callback, which runs in the program: wake it after that returns.
    Module.qmWake = function() { Promise.resolve().then(wake); Module.qmWake = null; };
  });
});

// Ends the sleep once the callback that calls it has returned.
EM_JS(void, qm_wake, (), {
  if (Module.qmWake) Module.qmWake();
});

EM_JS(void, qm_page_attach, (void* host), {
  if (Module.qmPage && Module.qmPage.attach) Module.qmPage.attach(host);
});

EM_JS(void, qm_page_title, (const char* utf8), {
  document.title = UTF8ToString(utf8);
  if (Module.qmPage && Module.qmPage.title) Module.qmPage.title(UTF8ToString(utf8));
});

EM_JS(void, qm_page_error_line, (const char* utf8, int length), {
  var line = UTF8ToString(utf8, length);
  if (Module.qmPage && Module.qmPage.errorLine) Module.qmPage.errorLine(line);
});

EM_JS(void, qm_page_full_screen, (), {
  if (Module.qmPage && Module.qmPage.toggleFullScreen) Module.qmPage.toggleFullScreen();
});

EM_JS(void, qm_page_changes, (int held), {
  if (Module.qmPage && Module.qmPage.changes) Module.qmPage.changes(!!held);
});

EM_JS(void, qm_page_saved, (const char* path), {
  if (Module.qmPage && Module.qmPage.saved) Module.qmPage.saved(UTF8ToString(path));
});

// The page may bring the file in from the game's folder first: the program waits for it.
EM_JS(void, qm_page_before_save, (const char* path), {
  var pending = Module.qmPage && Module.qmPage.beforeSave &&
                Module.qmPage.beforeSave(UTF8ToString(path));
  if (!pending) return;
  Asyncify.handleSleep(function(wakeUp) {
    pending.then(function() { wakeUp(); }, function() { wakeUp(); });
  });
});

// The mark under a finger that presses: shown, showing the right button, or gone (1, 2, 3).
EM_JS(void, qm_touch_mark, (int mark, double x, double y), {
  var ring = document.getElementById("press"), canvas = Module.qmCanvas;
  if (!ring || !canvas) return;
  if (mark == 3) {
    ring.className = "";
    return;
  }
  var r = canvas.getBoundingClientRect();
  if (mark == 1) {
    ring.style.left = r.left + x + "px";
    ring.style.top = r.top + y + "px";
  }
  ring.className = mark == 2 ? "held armed" : "held";
});

// A touch gives the stage the keys, as a press of the mouse does.
EM_JS(void, qm_focus_stage, (), {
  var stage = document.getElementById("stage");
  if (stage && document.activeElement !== stage) stage.focus();
});

// Frames presented, input handed to the program, and whether the program still has input to
// read: the page and its tests wait on these.
EM_JS(void, qm_page_report, (double presents, double inputs, int pending), {
  if (Module.qmPage && Module.qmPage.report) Module.qmPage.report(presents, inputs, !!pending);
});
// clang-format on

// One thing that happened on the page, kept until the next wait hands it to the program.
struct PageEvent {
  enum Kind { Key, Press, Close, Wheel } kind = Key;
  int x = 0, y = 0, buttons = 0; // Wheel: the notches in x, away from the user positive
  uint8_t character = 0, scan = 0;
};

// What a browser's wheel event scrolls by, in a notch of a mouse's wheel: 100 pixels (as
// Chromium and Firefox give one), 3 lines, or a page.
double NotchesOf(double delta, unsigned long mode) {
  return -delta / (mode == DOM_DELTA_PIXEL ? 100.0 : mode == DOM_DELTA_LINE ? 3.0 : 1.0);
}

int ButtonBit(unsigned short button) { return button == 0 ? 1 : button == 2 ? 2 : 0; }

} // namespace

struct WebHost::Page {
  const Framebuffer* screen = nullptr;
  const PointerState* pointer = nullptr;
  double start = 0;
  int32_t startTimeOfDay = 0;
  std::string title = "Quartermaster";
  bool open = false;
  CanvasFrame frame;
  std::deque<PageEvent> events;

  // The cursor: the sprite's scale, 0 for none, -1 before the first decision.
  int cursorShown = -1;
  int cursorScale = 1;
  double deviceRatio = 1;
  double wheelRest = 0; // the part of a notch the wheel has turned
  TouchGestures touch;
  long finger = -1;   // the touch that makes the gesture
  long longPress = 0; // the long press's timer, 0 for none
  bool viewChanged = true;

  // What was last reported to the page.
  int64_t presents = 0, inputs = 0;
  int64_t reportedPresents = -1, reportedInputs = -1;
  int reportedPending = -1;

  void Queue(const PageEvent& e) {
    // The BIOS and the mouse driver keep fewer than this; the rest would be lost there anyway.
    constexpr size_t Most = 64;
    if (events.size() < Most) events.push_back(e);
    qm_wake();
  }

  // Hands every waiting event to the program; true when one of them was input it reads.
  bool Drain(InputSink& sink) {
    bool delivered = false;
    while (!events.empty()) {
      PageEvent e = events.front();
      events.pop_front();
      switch (e.kind) {
      case PageEvent::Key: sink.KeyStroke(e.character, e.scan); break;
      case PageEvent::Press: sink.ButtonPressed(e.x, e.y, e.buttons); break;
      case PageEvent::Close: sink.CloseRequested(); break;
      case PageEvent::Wheel: sink.WheelTurned(e.x); break;
      }
      delivered = true;
      ++inputs;
    }
    return delivered;
  }

  CanvasPoint Map(const EmscriptenMouseEvent& e) const {
    double w = 0, h = 0;
    emscripten_get_element_css_size(CanvasId, &w, &h);
    return CanvasToFramebuffer(e.targetX, e.targetY, w, h);
  }

  void UpdateCursor() {
    if (viewChanged) {
      double w = 0, h = 0;
      emscripten_get_element_css_size(CanvasId, &w, &h);
      deviceRatio = emscripten_get_device_pixel_ratio();
      cursorScale = CursorScale(w, deviceRatio);
      viewChanged = false;
    }
    int want = pointer->Visible() ? cursorScale : 0;
    if (want == cursorShown) return;
    cursorShown = want;
    if (want == 0) {
      qm_set_cursor(nullptr, 0, 0, 1);
      return;
    }
    std::vector<uint8_t> rgba = CursorPixels(want);
    qm_set_cursor(rgba.data(), PointerSprite::Width * want, PointerSprite::Height * want,
                  deviceRatio);
  }

  void Present() {
    if (!open) return;
    CanvasFrame::Rows rows = frame.Update(*screen);
    if (rows.count > 0) {
      qm_put_rows(frame.Rgba() + size_t{W} * 4 * rows.top, rows.top, rows.count);
      ++presents;
    }
    UpdateCursor();
  }

  void Report(bool pending) {
    if (presents == reportedPresents && inputs == reportedInputs && int(pending) == reportedPending)
      return;
    reportedPresents = presents;
    reportedInputs = inputs;
    reportedPending = pending;
    qm_page_report(static_cast<double>(presents), static_cast<double>(inputs), pending);
  }

  static EM_BOOL KeyDown(int, const EmscriptenKeyboardEvent* e, void* data) {
    Page& page = *static_cast<Page*>(data);
    PageKeyAction a = TranslatePageKey(
        {e->code, e->key, bool(e->ctrlKey), bool(e->altKey), bool(e->shiftKey), bool(e->metaKey)});
    switch (a.kind) {
    case PageKeyAction::Pass: return EM_FALSE;
    case PageKeyAction::Stroke: page.Queue({PageEvent::Key, 0, 0, 0, a.character, a.scan}); break;
    case PageKeyAction::FullScreen:
      // Here, inside the key's own handler, the browser allows full screen.
      if (!e->repeat) qm_page_full_screen();
      break;
    case PageKeyAction::Swallow: break;
    }
    return EM_TRUE;
  }

  static EM_BOOL MouseDown(int, const EmscriptenMouseEvent* e, void* data) {
    Page& page = *static_cast<Page*>(data);
    int bit = ButtonBit(e->button);
    if (bit == 0) return EM_TRUE; // the middle button would start the page's scrolling
    CanvasPoint p = page.Map(*e);
    int held = (e->buttons & 3) | bit;
    page.Queue({PageEvent::Press, p.x, p.y, held});
    // Not prevented: the press also gives the stage the keyboard focus.
    return EM_FALSE;
  }

  // A touchpad scrolls in small steps: they add up to notches, the rest kept for the next.
  static EM_BOOL Wheel(int, const EmscriptenWheelEvent* e, void* data) {
    Page& page = *static_cast<Page*>(data);
    page.wheelRest += NotchesOf(e->deltaY, e->deltaMode);
    const int notches = static_cast<int>(page.wheelRest);
    page.wheelRest -= notches;
    if (notches != 0) page.Queue({PageEvent::Wheel, notches});
    return EM_TRUE; // the page does not scroll under the editor
  }

  void Act(const TouchGestures::Action& a) {
    if (a.mark != TouchGestures::Action::Keep) qm_touch_mark(a.mark, a.x, a.y);
    if (a.buttons != 0) {
      double w = 0, h = 0;
      emscripten_get_element_css_size(CanvasId, &w, &h);
      CanvasPoint p = CanvasToFramebuffer(a.x, a.y, w, h);
      Queue({PageEvent::Press, p.x, p.y, a.buttons});
    }
    if (a.notches != 0) Queue({PageEvent::Wheel, a.notches});
  }

  void StopLongPress() {
    if (longPress != 0) emscripten_clear_timeout(longPress);
    longPress = 0;
  }

  static void LongPress(void* data) {
    Page& page = *static_cast<Page*>(data);
    page.longPress = 0;
    page.Act(page.touch.Timer(emscripten_get_now()));
  }

  // Touches are prevented: the browser's own clicks from them would come late and twice.
  static EM_BOOL TouchStart(int, const EmscriptenTouchEvent* e, void* data) {
    Page& page = *static_cast<Page*>(data);
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      page.Act(page.touch.Start(t.targetX, t.targetY, emscripten_get_now()));
      if (page.touch.Touching()) {
        page.finger = t.identifier;
        page.longPress = emscripten_set_timeout(LongPress, TouchGestures::LongPressMs, data);
      } else {
        page.StopLongPress();
      }
    }
    qm_focus_stage();
    return EM_TRUE;
  }

  static EM_BOOL TouchMove(int, const EmscriptenTouchEvent* e, void* data) {
    Page& page = *static_cast<Page*>(data);
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (t.identifier == page.finger && t.isChanged)
        page.Act(page.touch.Move(t.targetX, t.targetY));
    }
    if (!page.touch.Touching()) page.StopLongPress();
    return EM_TRUE;
  }

  // The gesture ends with the last finger.
  static EM_BOOL TouchEnd(int type, const EmscriptenTouchEvent* e, void* data) {
    Page& page = *static_cast<Page*>(data);
    for (int i = 0; i < e->numTouches; ++i)
      if (!e->touches[i].isChanged) return EM_TRUE;
    page.StopLongPress();
    page.finger = -1;
    page.Act(type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? page.touch.Cancel() : page.touch.End());
    return EM_TRUE;
  }

  void Listen(bool on) {
    void* self = on ? this : nullptr;
    // The keys go to the stage, which has the focus while the editor runs; a page without one
    // gives them to the document.
    if (!on || emscripten_set_keydown_callback(StageId, self, EM_TRUE, KeyDown) !=
                   EMSCRIPTEN_RESULT_SUCCESS)
      emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, self, EM_TRUE,
                                      on ? KeyDown : nullptr);
    if (!on) emscripten_set_keydown_callback(StageId, nullptr, EM_TRUE, nullptr);
    // The pointer's moves are not heard: the page's cursor follows the pointer by itself, and a
    // press brings its place.
    emscripten_set_mousedown_callback(CanvasId, self, EM_TRUE, on ? MouseDown : nullptr);
    emscripten_set_wheel_callback(CanvasId, self, EM_TRUE, on ? Wheel : nullptr);
    emscripten_set_touchstart_callback(CanvasId, self, EM_TRUE, on ? TouchStart : nullptr);
    emscripten_set_touchmove_callback(CanvasId, self, EM_TRUE, on ? TouchMove : nullptr);
    emscripten_set_touchend_callback(CanvasId, self, EM_TRUE, on ? TouchEnd : nullptr);
    emscripten_set_touchcancel_callback(CanvasId, self, EM_TRUE, on ? TouchEnd : nullptr);
    if (!on) {
      StopLongPress();
      qm_touch_mark(TouchGestures::Action::Hide, 0, 0);
    }
  }
};

WebHost::WebHost() : page_(std::make_unique<Page>()) {
  page_->start = emscripten_get_now();
  page_->startTimeOfDay = LocalMillisOfDay(std::chrono::system_clock::now());
  qm_page_attach(this);
}

WebHost::~WebHost() {
  CloseWindow();
  qm_page_attach(nullptr);
}

void WebHost::Attach(const Framebuffer& screen, const PointerState& pointer) {
  page_->screen = &screen;
  page_->pointer = &pointer;
}

int WebHost::OpenWindow() {
  Page& p = *page_;
  if (p.open) return 0;
  if (p.screen == nullptr || p.pointer == nullptr) return NoContext;
  int result = qm_open_canvas();
  if (result != 0) return result;
  p.open = true;
  p.frame.Invalidate();
  p.cursorShown = -1;
  p.viewChanged = true;
  p.events.clear();
  p.Listen(true);
  qm_page_title(p.title.c_str());
  // The first frame goes out at the first wait, with the program's first picture on it.
  return 0;
}

void WebHost::CloseWindow() {
  Page& p = *page_;
  if (!p.open) return;
  p.Listen(false);
  p.open = false;
  p.events.clear();
  qm_close_canvas();
}

int64_t WebHost::Millis() { return static_cast<int64_t>(emscripten_get_now() - page_->start); }

int32_t WebHost::MillisOfDayAtStart() { return page_->startTimeOfDay; }

void WebHost::Wait(int64_t deadline, InputSink& sink) {
  Page& p = *page_;
  bool delivered = p.Drain(sink);
  p.Present();
  for (;;) {
    if (delivered && sink.InputPending()) break;
    int64_t now = Millis();
    if (now >= deadline) break;
    // Presented, and waiting: what the page's tests wait for.
    p.Report(sink.InputPending());
    qm_sleep(static_cast<double>(std::min(deadline - now, LongestSleepMs)));
    delivered = p.Drain(sink) || delivered;
    p.Present();
  }
  p.Report(sink.InputPending());
}

// A page cannot move the real pointer; the program's own position is already set.
void WebHost::WarpPointer(int, int) {}

// The text screen appears only when the canvas cannot be drawn on, and then the program says
// why on one line (ErrorLine) instead, since nobody can answer a text screen here.
void WebHost::TermWrite(std::string_view) {}

int WebHost::TermReadKey() { return -1; }

bool WebHost::TermIsInteractive() { return false; }

void WebHost::ErrorLine(std::string_view line) {
  qm_page_error_line(line.data(), static_cast<int>(line.size()));
}

void WebHost::SetTitle(std::string_view title) {
  page_->title.assign(title);
  if (page_->open) qm_page_title(page_->title.c_str());
}

void WebHost::ChangesHeld(bool held) { qm_page_changes(held); }

void WebHost::BeforeSave(std::string_view path) { qm_page_before_save(std::string(path).c_str()); }

void WebHost::Saved(std::string_view path) { qm_page_saved(std::string(path).c_str()); }

void WebHost::RequestClose() {
  if (page_->open) page_->Queue({PageEvent::Close});
}

void WebHost::ViewChanged() {
  page_->viewChanged = true;
  // Not input: the wait goes on, with the new cursor.
  qm_wake();
}
