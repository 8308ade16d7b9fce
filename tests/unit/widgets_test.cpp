// How buttons and panels are drawn, erased and pressed.
#include <gtest/gtest.h>

#include "support/graphics_session.h"
#include "widgets/button.h"
#include "widgets/panel.h"

namespace {

struct PixelCase {
  const char* what;
  int x, y;
  uint8_t color;
};

// The checks do not stop at the first mismatch, so one run reports every wrong part by its name
// and place.
void ExpectPixels(const GraphicsSession& s, std::initializer_list<PixelCase> cases) {
  for (const PixelCase& c : cases)
    EXPECT_EQ(s.At(c.x, c.y), c.color) << c.what << " at (" << c.x << ", " << c.y << ")";
}

// Ring n is the outline n pixels outside the face. For the face 8..72 by 16..39, ring 1 runs along
// x = 7 and 73 and y = 15 and 40. A bevel width of 2 makes rings 1 and 2 the bevel, and the frame
// takes rings 3 and 4.
TEST(Button, DrawsFaceBevelFrameCaptionAndHotLetter) {
  GraphicsSession s;
  s.p.SetColor(9);
  s.p.Rectangle(0, 0, 100, 60); // something under the frame, to see it painted over
  TButton b;
  b.Init(s.p, 8, 16, 72, 39, 2, "PATH/1");
  b.Draw();
  // Cx = 40, Cy = 27: "PATH" covers x 24..55, rows 24..31; the P is underlined at row 32.
  ExpectPixels(s, {{"face", 10, 18, 7},
                   {"face beside the underline", 24, 32, 7},
                   {"underline start", 25, 32, 0},
                   {"underline end", 31, 32, 0},
                   {"face after the underline", 32, 32, 7},
                   {"ring 1 top, lit", 20, 15, 15},
                   {"ring 1 left, lit", 7, 30, 15},
                   {"ring 1 right, shaded", 73, 30, 8},
                   {"ring 1 bottom, shaded", 30, 40, 8},
                   {"ring 1 top-right corner takes the lit colour", 73, 15, 15},
                   {"ring 1 bottom-left corner takes the lit colour", 7, 40, 15},
                   {"ring 1 bottom-right corner stays shaded", 73, 40, 8},
                   {"ring 2 top-right corner", 74, 14, 15},
                   {"ring 2 right", 74, 30, 8},
                   {"ring 3 is frame", 75, 30, 0},
                   {"ring 4 is frame", 4, 12, 0},
                   {"beyond the frame untouched", 0, 30, 9}});
  // Counts pixels instead of comparing letter shapes, so the test does not depend on the font's
  // exact drawing; the columns on either side of the text are then checked to be empty.
  int caption = 0;
  for (int y = 24; y <= 31; ++y)
    for (int x = 24; x <= 55; ++x) caption += s.At(x, y) == 0;
  EXPECT_GT(caption, 20) << "the caption is drawn in the caption colour";
  for (int y = 24; y <= 31; ++y) {
    EXPECT_EQ(s.At(23, y), 7) << "nothing left of the centred text";
    EXPECT_EQ(s.At(56, y), 7) << "nothing right of the centred text";
  }
}

// A slash and a digit at the end name the letter to underline, counted from 1, and are not drawn
// themselves. A digit of 0 or a letter after the slash is no valid choice, so the caption is drawn
// with its slash: "EXIT/0" is six characters of 8 pixels, 48 wide.
TEST(Button, CaptionsWithoutAValidHotLetterAreDrawnWhole) {
  struct Case {
    const char* caption;
    int width; // pixels of the drawn text
    bool underline;
  } cases[] = {{"LOG/2", 24, true},   {"100", 24, false},  {"PgUp", 32, false},
               {"EXIT/0", 48, false}, {"AB/x", 32, false}, {"", 0, false}};
  for (const Case& c : cases) {
    GraphicsSession s;
    TButton b;
    b.Init(s.p, 100, 100, 199, 123, 2, c.caption);
    b.Draw();
    // Cx = 149, Cy = 111: the text's rows are 108..115, the underline row 116.
    int minX = 999, maxX = -1, underline = 0;
    for (int x = 100; x <= 199; ++x) {
      for (int y = 108; y <= 115; ++y)
        if (s.At(x, y) == 0) minX = std::min(minX, x), maxX = std::max(maxX, x);
      underline += s.At(x, 116) == 0;
    }
    if (c.width == 0) {
      EXPECT_EQ(maxX, -1) << "an empty caption draws no text";
    } else {
      // The text is centred on x = 149: "LOG" is 24 wide and must stay within 137..160. These are
      // limits and not exact edges, since a letter need not fill its 8 pixels.
      EXPECT_GE(minX, 149 - c.width / 2) << c.caption;
      EXPECT_LE(maxX, 149 + c.width / 2 - 1) << c.caption;
    }
    EXPECT_EQ(underline, c.underline ? 7 : 0) << c.caption;
    if (c.underline) { // "LOG/2": under the O, the second of three characters
      // The O's cell is x 145..152, and the line leaves out the cell's first column, which makes
      // it 7 pixels long.
      for (int x = 146; x <= 152; ++x) EXPECT_EQ(s.At(x, 116), 0) << x;
    }
  }
}

// With a bevel of 2 and a surround of 8, the rings outside the face are the sunken bevel 1..2, the
// surround 3..10, the raised bevel 11..12 and the frame 13..14. Sunken means shaded at the top and
// left and lit at the right and bottom; the two corners where a lit and a shaded side meet take
// the lit colour, as on a button.
TEST(Panel, DrawsSunkenBevelSurroundRaisedBevelFrameAndFace) {
  GraphicsSession s;
  TPanel p;
  p.Init(s.p, 128, 16, 624, 39, 2, 8, "");
  p.SetColors(7, 15, 8, 2, 14, 0);
  p.Draw();
  ExpectPixels(s, {{"face", 300, 30, 2},
                   {"ring 1 top, sunken is shaded", 300, 15, 8},
                   {"ring 1 left", 127, 30, 8},
                   {"ring 1 right, lit", 625, 30, 15},
                   {"ring 1 bottom, lit", 300, 40, 15},
                   {"ring 1 top-right corner, lit", 625, 15, 15},
                   {"ring 1 bottom-left corner, lit", 127, 40, 15},
                   {"ring 1 top-left corner, shaded", 127, 15, 8},
                   {"surround ring 3", 300, 13, 7},
                   {"surround ring 10", 300, 6, 7},
                   {"outer bevel ring 11 top, raised is lit", 300, 5, 15},
                   {"outer bevel ring 12 right, shaded", 636, 30, 8},
                   {"outer bevel ring 12 bottom-right", 636, 51, 8},
                   {"frame ring 13", 300, 3, 0},
                   {"frame ring 14", 300, 53, 0}});
}

TEST(Panel, ClearFaceBlanksTheInsetAndNothingForAnOversizedInset) {
  GraphicsSession s;
  TPanel p;
  p.Init(s.p, 128, 16, 624, 39, 2, 8, "");
  p.Draw();
  s.p.SetColor(14);
  s.p.OutTextXY(136, 29, "SOMETHING");
  // The inset is taken from each side of the face, so this clears x 136..616 and y 23..32, which
  // covers all 72 pixels of the nine letters. Colour 1 is the panel's face when SetColors has not
  // been called.
  p.ClearFace(8, 7);
  for (int x = 136; x < 136 + 72; ++x)
    for (int y = 25; y <= 32; ++y) ASSERT_EQ(s.At(x, y), 1) << x << "," << y;
  s.p.SetColor(14);
  s.p.OutTextXY(136, 29, "X");
  uint64_t before = s.host.Screen().Version();
  // The top would be 28 and the bottom 27, an empty area. The screen's version must stay the same,
  // which shows that nothing was drawn at all.
  p.ClearFace(8, 12); // 16 + 12 > 39 - 12
  EXPECT_EQ(s.host.Screen().Version(), before);
}

TEST(Erase, PanelLeavesBackgroundAndButtonLeavesBackColor) {
  GraphicsSession s;
  TPanel wait;
  wait.Init(s.p, 468, 199, 587, 238, 2, 8, "Please wait");
  wait.SetColors(7, 15, 8, 2, 14, 0);
  wait.Draw();
  wait.Erase();
  // Erase has to reach the outermost ring: 2 + 8 + 2 + 2 = 14 pixels around the face, so 468 - 14
  // = 454 to 587 + 14 = 601 across and 185 to 252 down.
  for (int y = 185; y <= 252; ++y)
    for (int x = 454; x <= 601; ++x) ASSERT_EQ(s.At(x, y), 0) << x << "," << y;
  ViewPortType v;
  // The view port must be the whole screen afterwards, because a smaller one would shift and clip
  // whatever is drawn next.
  s.p.GetViewSettings(v);
  EXPECT_EQ(v.x1, 0);
  EXPECT_EQ(v.x2, 639);
  EXPECT_EQ(v.y2, 479);

  TButton b;
  b.Init(s.p, 100, 100, 130, 120, 2, "OK/1");
  // The last colour, 4, is the one Erase leaves behind. A button has no surround, so its reach is
  // only 2 + 2 = 4 pixels around the face.
  b.SetColors(7, 15, 8, 7, 0, 4);
  b.Draw();
  b.Erase();
  for (int y = 96; y <= 124; ++y)
    for (int x = 96; x <= 134; ++x) ASSERT_EQ(s.At(x, y), 4) << x << "," << y;
}

TEST(Button, PressSinksThenRaisesAndBalancesThePointer) {
  GraphicsSession s(Script().Idle(5000));
  s.p.InitEvents();
  TButton b;
  b.Init(s.p, 100, 100, 163, 123, 2, "LOAD/1");
  b.Draw();
  int64_t start = s.host.Millis();
  b.Press();
  int64_t took = s.host.Millis() - start;
  // The press takes 400 ms in all, and the upper limit adds twice 65 ms for waits that end on a
  // tick.
  EXPECT_GE(took, 400);
  EXPECT_LE(took, 400 + 2 * 65);
  EXPECT_EQ(s.At(120, 99), 15) << "raised again";
  // Each hiding of the pointer during the press must be matched by a showing; a counter off 0
  // would carry over into later drawing.
  EXPECT_EQ(s.p.pointer.counter, 0);

  TButton flat;
  flat.Init(s.p, 300, 300, 340, 320, 0, "");
  flat.Draw();
  uint64_t version = s.host.Screen().Version();
  flat.Press();
  EXPECT_EQ(s.host.Screen().Version(), version) << "no bevel, nothing drawn";
}

TEST(Button, ContainsTheFaceEdgesButNotTheBevel) {
  GraphicsSession s;
  TButton b;
  b.Init(s.p, 8, 16, 72, 39, 2, "PATH/1");
  EXPECT_TRUE(b.Contains(8, 16));
  EXPECT_TRUE(b.Contains(72, 39));
  EXPECT_FALSE(b.Contains(7, 20));
  EXPECT_FALSE(b.Contains(40, 40));
}

} // namespace
