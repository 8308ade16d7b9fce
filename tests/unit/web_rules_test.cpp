// The web backend's rules that need no browser: the page's keys as the BIOS gave them, the
// canvas's rows, and the pointer over a canvas of any size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/web/canvas_frame.h"
#include "platform/web/canvas_view.h"
#include "platform/web/touch_gestures.h"
#include "platform/web/web_keys.h"

namespace {

// The member order matters, because the test fills these by position: {false, false, true} is
// Shift alone and {true, true} is Ctrl with Alt.
struct Mods {
  bool ctrl = false, alt = false, shift = false, meta = false;
};

// Turns an action into text so that one table column can hold every kind of result. A stroke shows
// the character and then the scan code, as in "(97,30)"; keys without a character show 0 first, as
// in "(0,59)" for F1.
std::string Show(const PageKeyAction& a) {
  switch (a.kind) {
  case PageKeyAction::Pass: return "pass";
  case PageKeyAction::FullScreen: return "full screen";
  case PageKeyAction::Swallow: return "swallow";
  case PageKeyAction::Stroke:
    return "(" + std::to_string(a.character) + "," + std::to_string(a.scan) + ")";
  }
  return "?";
}

} // namespace

// The character comes from the page's `key` and the scan code from its `code`, so the two can
// disagree with a US layout: "KeyQ" with "a" gives 97 for the letter and 16 for the place. The
// modifiers then decide whether the page or the browser gets the key; Ctrl with Alt still types a
// character, while either one alone leaves a letter to the browser.
TEST(WebKeys, KeyDownsBecomeTheStrokesReadKeySees) {
  const Mods none, shift{false, false, true}, ctrl{true}, alt{false, true}, altGr{true, true},
      meta{false, false, false, true};
  struct Case {
    const char *code, *key;
    Mods mods;
    const char* expected;
  } cases[] = {
      {"KeyA", "a", none, "(97,30)"},
      {"KeyZ", "Z", shift, "(90,44)"},
      {"KeyQ", "a", none, "(97,16)"}, // AZERTY: the character of the layout, the key's place
      {"Digit1", "1", none, "(49,2)"},
      {"Digit1", "!", shift, "(33,2)"},
      {"Space", " ", none, "(32,57)"},
      {"Semicolon", "\xC3\xA9", none, "(130,39)"}, // é, code page 437's 130
      {"KeyE", "\xE2\x82\xAC", none, "swallow"},   // € is not in code page 437
      {"KeyQ", "@", altGr, "(64,16)"},             // AltGr as Ctrl+Alt
      {"Enter", "Enter", none, "(13,28)"},
      {"NumpadEnter", "Enter", none, "(13,28)"},
      {"Escape", "Escape", none, "(27,1)"},
      {"Backspace", "Backspace", none, "(8,14)"},
      {"F1", "F1", none, "(0,59)"},
      {"F10", "F10", none, "(0,68)"},
      {"F11", "F11", none, "pass"},
      {"F12", "F12", none, "pass"},
      {"ArrowUp", "ArrowUp", none, "(0,72)"},
      {"ArrowDown", "ArrowDown", shift, "(0,80)"},
      {"ArrowLeft", "ArrowLeft", none, "(0,75)"},
      {"ArrowRight", "ArrowRight", none, "(0,77)"},
      {"Home", "Home", none, "(0,71)"},
      {"End", "End", none, "(0,79)"},
      {"PageUp", "PageUp", none, "(0,73)"},
      {"PageDown", "PageDown", none, "(0,81)"},
      {"Insert", "Insert", none, "(0,82)"},
      {"Delete", "Delete", none, "(0,83)"},
      // The keypad: NumLock on gives digits with the keypad's scan codes, off the cursor keys.
      {"Numpad7", "7", none, "(55,71)"},
      {"Numpad7", "Home", none, "(0,71)"},
      {"Numpad1", "1", none, "(49,79)"},
      {"Numpad1", "End", none, "(0,79)"},
      {"Numpad3", "PageDown", none, "(0,81)"},
      {"Numpad5", "Clear", none, "swallow"},
      {"NumpadDecimal", ".", none, "(46,83)"},
      {"NumpadDecimal", "Delete", none, "(0,83)"},
      {"NumpadAdd", "+", none, "(43,78)"},
      // The browser's own keys.
      {"Enter", "Enter", alt, "full screen"},
      {"NumpadEnter", "Enter", alt, "full screen"},
      {"KeyR", "r", ctrl, "pass"},
      {"KeyF", "f", alt, "pass"},
      {"ArrowLeft", "ArrowLeft", alt, "pass"},
      {"F4", "F4", alt, "pass"},
      {"Delete", "Delete", altGr, "pass"},
      {"KeyC", "c", meta, "pass"},
      {"Tab", "Tab", none, "pass"},
      {"Tab", "Tab", shift, "pass"},
      {"ShiftLeft", "Shift", shift, "pass"},
      {"BracketLeft", "Dead", none, "pass"},
      {"", "Unidentified", none, "pass"},
  };
  for (const Case& c : cases) {
    // Filled by position as well: the two names, then Ctrl, Alt, Shift and Meta.
    PageKey k{c.code, c.key, c.mods.ctrl, c.mods.alt, c.mods.shift, c.mods.meta};
    EXPECT_EQ(Show(TranslatePageKey(k)), c.expected) << c.code << " " << c.key;
  }
}

// Update compares the screen with what the frame last converted and returns one span of rows. The
// calls build on each other: each expectation counts only what changed since the Update before it,
// so a step added in between shifts the later results.
TEST(CanvasFrame, OnlyChangedRowsAreConvertedUnlessThePaletteChanged) {
  Framebuffer screen;
  CanvasFrame frame;
  CanvasFrame::Rows rows = frame.Update(screen);
  EXPECT_EQ(rows.top, 0);
  EXPECT_EQ(rows.count, Framebuffer::Height) << "the first frame is whole";
  EXPECT_EQ(frame.Update(screen).count, 0) << "nothing changed";

  screen.Put(5, 100, 15);
  screen.Put(7, 102, 1);
  rows = frame.Update(screen);
  EXPECT_EQ(rows.top, 100);
  // The span runs from the first changed row to the last, so row 101 is included although nothing
  // in it changed: 100 to 102 makes 3.
  EXPECT_EQ(rows.count, 3);
  // Four bytes a pixel, rows without padding: pixel (5, 100) starts at (100 * Width + 5) * 4.
  const uint8_t* white = frame.Rgba() + (100 * Framebuffer::Width + 5) * 4;
  EXPECT_EQ(std::string(white, white + 4), std::string("\xFF\xFF\xFF\xFF", 4));
  const uint8_t* blue = frame.Rgba() + (102 * Framebuffer::Width + 7) * 4;
  // The length is given because the text starts with zero bytes, which would otherwise end it at
  // once.
  EXPECT_EQ(std::string(blue, blue + 4), std::string("\x00\x00\xAA\xFF", 4));

  // A drawing that leaves every pixel as it was sends nothing.
  screen.Put(5, 100, 0);
  screen.Put(5, 100, 15);
  EXPECT_EQ(frame.Update(screen).count, 0);

  // No pixel's colour number changes here, only the colour that number 0 stands for. A comparison
  // of pixels alone would find nothing to send, so a palette change has to convert every row.
  screen.SetRegister(0, 1); // the background turns blue everywhere
  rows = frame.Update(screen);
  EXPECT_EQ(rows.top, 0);
  EXPECT_EQ(rows.count, Framebuffer::Height);
  // Byte 2 is the blue channel of the top left pixel, which still holds colour number 0.
  EXPECT_EQ(frame.Rgba()[2], 0xAA);

  frame.Invalidate();
  EXPECT_EQ(frame.Update(screen).count, Framebuffer::Height) << "a canvas that lost its picture";
}

// A point is scaled by 640 / w and 480 / h, cut down to a whole pixel and kept within the screen:
// (5, 7) on 1280x960 is 2.5 and 3.5, so pixel (2, 3). A canvas without a size must give (0, 0)
// rather than divide by zero. The last row lies exactly on the left edge of pixel 333 at scale
// 2.5, where a result a hair too low would give 332.
TEST(CanvasView, PagePointsMapToThePixelUnderThemAtAnyScale) {
  struct Case {
    double x, y, w, h;
    int fx, fy;
  } cases[] = {
      {0, 0, 640, 480, 0, 0},
      {639.9, 479.9, 640, 480, 639, 479},
      {5, 7, 1280, 960, 2, 3},
      {2 * 100 + 1, 2 * 50 + 1, 1280, 960, 100, 50},
      {-3, -3, 1280, 960, 0, 0},
      {1300, 1000, 1280, 960, 639, 479}, // clamped
      {10, 10, 320, 240, 20, 20},
      {100, 100, 0, 0, 0, 0}, // half size; no size yet
      {2.5 * 333, 0, 1600, 1200, 333, 0},
  };
  for (const Case& c : cases) {
    CanvasPoint p = CanvasToFramebuffer(c.x, c.y, c.w, c.h);
    EXPECT_EQ(p.x, c.fx) << c.x << "," << c.y << " on " << c.w;
    EXPECT_EQ(p.y, c.fy) << c.x << "," << c.y << " on " << c.w;
  }
}

// The viewports players use, with the whole page's space for the picture.
TEST(CanvasView, ThePictureFillsTheSpaceInWholeDevicePixelsWhereThatCostsLittle) {
  struct Case {
    double w, h, ratio;
    int deviceWidth;
    double cssWidth;
    bool smooth;
  } cases[] = {
      {640, 480, 1, 640, 640, false},
      {1920, 970, 1, 1280, 1280, false},   // a maximised 1080p browser: 2x, 1 % short of 2.02
      {1300, 975, 1, 1280, 1280, false},   // 2.03: whole
      {1920, 1080, 1, 1440, 1440, false},  // 2.25: 2x would lose 11 %
      {1280, 720, 1, 960, 960, false},     // 1.5
      {800, 600, 1, 800, 800, false},      // 1.25
      {1024, 768, 1, 1024, 1024, false},   // a tablet
      {1280, 960, 1.5, 1920, 1280, false}, // 3 device pixels a pixel
      {390, 844, 1, 388, 388, true},       // a phone upright: below 1, smoothed
      {390, 844, 2, 780, 390, false},
      {390, 844, 3, 1168, 1168 / 3.0, false},
      {844, 390, 1, 520, 520, true}, // on its side
      {844, 390, 2, 1040, 520, false},
      {844, 390, 3, 1560, 520, false},
      {0, 0, 1, 4, 4, true}, // no space yet
      {640, 480, 0, 640, 640, false},
  };
  for (const Case& c : cases) {
    CanvasFit fit = FitCanvas(c.w, c.h, c.ratio);
    EXPECT_EQ(fit.deviceWidth, c.deviceWidth) << c.w << "x" << c.h << " at " << c.ratio;
    EXPECT_EQ(fit.deviceHeight * 4, fit.deviceWidth * 3) << c.w << "x" << c.h << " at " << c.ratio;
    EXPECT_DOUBLE_EQ(fit.cssWidth, c.cssWidth) << c.w << "x" << c.h << " at " << c.ratio;
    EXPECT_LE(fit.cssHeight, std::max(c.h, 3.0)) << c.w << "x" << c.h << " at " << c.ratio;
    EXPECT_EQ(fit.smooth, c.smooth) << c.w << "x" << c.h << " at " << c.ratio;
  }
}

// The scale is the canvas width times the device pixel ratio over 640, held between 1 and
// LargestCursorScale: 1280 at ratio 1 and 640 at ratio 2 both give 2.
TEST(CanvasView, CursorIsTheSpriteAtTheCanvasScaleInDevicePixels) {
  EXPECT_EQ(CursorScale(640, 1), 1);
  EXPECT_EQ(CursorScale(1280, 1), 2);
  EXPECT_EQ(CursorScale(640, 2), 2); // a high-density screen: device pixels
  EXPECT_EQ(CursorScale(300, 1), 1); // shrunk below 1x
  EXPECT_EQ(CursorScale(12800, 1), LargestCursorScale);

  // The sprite is 11 pixels wide and 18 high; at scale 3 that makes 33 x 54 pixels, or 7128 bytes.
  const int scale = 3, w = 11 * scale;
  std::vector<uint8_t> rgba = CursorPixels(scale);
  ASSERT_EQ(rgba.size(), size_t(w) * 18 * scale * 4);
  auto at = [&](int x, int y) {
    const uint8_t* p = &rgba[size_t(y * w + x) * 4];
    return std::string(p, p + 4);
  };
  EXPECT_EQ(at(0, 0), std::string("\0\0\0\xFF", 4)) << "the tip, black";
  // Sprite pixel (1, 2) covers x 3..5 and y 6..8 at this scale. Testing y = 8, its last row, shows
  // that the whole block is filled and not just its first row.
  EXPECT_EQ(at(1 * scale, 2 * scale + 2), std::string("\xFF\xFF\xFF\xFF", 4)) << "the body";
  EXPECT_EQ(at(10 * scale, 0)[3], 0) << "transparent beside the arrow";
}

// A finger's gestures, step by step: "s x y ms" start, "m x y" move, "e" end, "t ms" the
// long press's timer, "c" cancel; each step's expected clicks, wheel notches and mark.
TEST(TouchGestures, TapsLongPressesAndSwipesAreTheMouse) {
  struct Step {
    char what;
    double x, y, ms;
    const char* expected; // "mark buttons@x,y notches"
  };
  auto show = [](const TouchGestures::Action& a) {
    static const char* marks[] = {"keep", "show", "armed", "hide"};
    std::string s = marks[a.mark];
    if (a.buttons) {
      s += " " + std::to_string(a.buttons) + "@" + std::to_string(int(a.x)) + "," +
           std::to_string(int(a.y));
    }
    if (a.notches) s += " " + std::to_string(a.notches);
    return s;
  };
  const std::vector<std::vector<Step>> cases = {
      // A tap: the left button where the finger came down, after a tremble within the slop.
      {{'s', 100, 50, 0, "show"}, {'m', 105, 56, 0, "keep"}, {'e', 0, 0, 0, "hide 1@100,50"}},
      // Held: the right button at the timer, nothing more at the end.
      {{'s', 100, 50, 0, "show"},
       {'t', 0, 0, 499, "keep"},
       {'t', 0, 0, 500, "armed 2@100,50"},
       {'t', 0, 0, 900, "keep"},
       {'e', 0, 0, 0, "hide"}},
      // A swipe down by three notches and a half, then back up: the half is kept.
      {{'s', 100, 50, 0, "show"},
       {'m', 100, 70, 0, "hide"},
       {'m', 100, 162, 0, "keep 3"},
       {'m', 100, 146, 0, "keep"},
       {'m', 100, 100, 0, "keep -1"},
       {'t', 0, 0, 600, "keep"},
       {'e', 0, 0, 0, "keep"}},
      // Sideways beyond the slop: no click, no notch.
      {{'s', 100, 50, 0, "show"}, {'m', 130, 50, 0, "hide"}, {'e', 0, 0, 0, "keep"}},
      // A second finger: nothing at all, and the next touch starts afresh.
      {{'s', 100, 50, 0, "show"},
       {'s', 200, 50, 10, "hide"},
       {'t', 0, 0, 600, "keep"},
       {'e', 0, 0, 0, "keep"},
       {'s', 10, 20, 1000, "show"},
       {'e', 0, 0, 0, "hide 1@10,20"}},
      // Cancelled by the system: no click.
      {{'s', 100, 50, 0, "show"}, {'c', 0, 0, 0, "hide"}, {'e', 0, 0, 0, "keep"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    TouchGestures g;
    for (size_t j = 0; j < cases[i].size(); ++j) {
      const Step& st = cases[i][j];
      TouchGestures::Action a = st.what == 's'   ? g.Start(st.x, st.y, st.ms)
                                : st.what == 'm' ? g.Move(st.x, st.y)
                                : st.what == 't' ? g.Timer(st.ms)
                                : st.what == 'c' ? g.Cancel()
                                                 : g.End();
      EXPECT_EQ(show(a), st.expected) << "case " << i << ", step " << j;
    }
  }
}
