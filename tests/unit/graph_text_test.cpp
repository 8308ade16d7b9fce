// Text: placement of the cell box for every justification and size, transparency, clipping,
// and the font's own promises (the arrow glyphs, blanks).
#include <gtest/gtest.h>

#include "platform/graphics/font.h"
#include "support/graphics_session.h"

namespace {

bool GlyphBit(uint8_t code, int col, int row) { return FontGlyph(code)[row] & (0x80 >> col); }

TEST(GraphText, CellPlacementForEveryJustificationAndSize) {
  // For n characters of size s, W = 8ns and H = 8s; the cell box's top-left corner is:
  struct Case {
    int horiz, vert, size, left, top; // for text drawn at (200, 100)
  } cases[] = {
      {LeftText, TopText, 1, 200, 100},     {LeftText, CenterText, 1, 200, 96},
      {LeftText, BottomText, 1, 200, 92},   {CenterText, TopText, 1, 188, 100},
      {CenterText, CenterText, 1, 188, 96}, {RightText, CenterText, 1, 176, 96},
      {RightText, BottomText, 1, 176, 92},  {LeftText, TopText, 2, 200, 100},
      {CenterText, CenterText, 2, 176, 92}, {RightText, BottomText, 2, 152, 84},
      {LeftText, CenterText, 3, 200, 88},
  };
  const std::string text = "Q_g"; // '_' fills the cell's bottom row edge to edge
  for (const Case& c : cases) {
    GraphicsSession s;
    s.p.SetViewPort(0, 0, 639, 479, ClipOn);
    s.p.SetColor(14);
    s.p.SetTextStyle(DefaultFont, HorizDir, c.size);
    s.p.SetTextJustify(c.horiz, c.vert);
    s.p.OutTextXY(200, 100, text);
    const int cell = 8 * c.size;
    for (int y = c.top - 10; y < c.top + cell + 10; ++y) {
      for (int x = c.left - 10; x < c.left + 3 * cell + 10; ++x) {
        bool inside = x >= c.left && x < c.left + 3 * cell && y >= c.top && y < c.top + cell;
        bool set = inside && GlyphBit(static_cast<uint8_t>(text[(x - c.left) / cell]),
                                      (x - c.left) % cell / c.size, (y - c.top) / c.size);
        ASSERT_EQ(s.At(x, y), set ? 14 : 0)
            << c.horiz << "/" << c.vert << " size " << c.size << " at " << x << "," << y;
      }
    }
    EXPECT_EQ(s.Count(14) % (c.size * c.size), 0);
  }
}

TEST(GraphText, LeftCentreTextCoversRowsFourAboveToThreeBelow) {
  GraphicsSession s;
  s.p.SetTextJustify(LeftText, CenterText);
  s.p.SetColor(12);
  s.p.OutTextXY(40, 50, "_|");
  for (int x = 40; x < 48; ++x) EXPECT_EQ(s.At(x, 53), 12) << "underscore on row y + 3";
  int top = 480, bottom = -1;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (s.At(x, y) == 12) top = std::min(top, y), bottom = std::max(bottom, y);
  EXPECT_EQ(top, 46) << "the bar starts on row y - 4";
  EXPECT_EQ(bottom, 53);

  TextSettingsType t;
  s.p.GetTextSettings(t);
  EXPECT_EQ(t.Horiz, LeftText);
  EXPECT_EQ(t.Vert, CenterText);
  s.p.GraphResult();
  s.p.SetTextJustify(3, CenterText);
  EXPECT_EQ(s.p.GraphResult(), grError);
  s.p.GetTextSettings(t);
  EXPECT_EQ(t.Horiz, LeftText) << "a bad justification changes nothing";
}

TEST(GraphText, DrawsSetBitsOnlyClippedPerPixelAndKeepsThePoint) {
  GraphicsSession s;
  Graph& g = s.p;
  // Transparent: clear bits keep what was there.
  g.SetFillStyle(SolidFill, 3);
  g.FloodFill(0, 0, 15);
  g.SetColor(1);
  g.OutTextXY(100, 100, "A");
  for (int y = 100; y < 108; ++y)
    for (int x = 100; x < 108; ++x)
      ASSERT_EQ(s.At(x, y), GlyphBit('A', x - 100, y - 100) ? 1 : 3) << x << "," << y;

  // The current point stays where it was.
  g.MoveTo(10, 10);
  g.OutTextXY(300, 300, "x");
  g.SetColor(2);
  g.LineTo(10, 11);
  EXPECT_EQ(s.At(10, 10), 2);
  EXPECT_EQ(s.At(10, 11), 2);

  // Glyphs cut by the viewport keep their visible part.
  g.SetViewPort(0, 0, 639, 479, ClipOn);
  g.ClearDevice();
  g.SetViewPort(200, 200, 210, 203, ClipOn);
  g.SetColor(9);
  g.SetTextStyle(DefaultFont, HorizDir, 1);
  g.OutTextXY(-4, -2, "##");
  int expected = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int tx = x - 196, ty = y - 198; // text cell origin on the screen
      const bool visible = x >= 200 && x <= 210 && y >= 200 && y <= 203;
      const bool set = tx >= 0 && tx < 16 && ty >= 0 && ty < 8 && GlyphBit('#', tx % 8, ty);
      expected += visible && set;
      ASSERT_EQ(s.At(x, y), visible && set ? 9 : 0) << x << "," << y;
    }
  }
  EXPECT_GT(expected, 0);
}

TEST(GraphText, BlanksDrawNothingAndHighBytesDrawTheirGlyphs) {
  GraphicsSession s;
  s.p.OutTextXY(10, 10, std::string_view("\0 \xff", 3));
  EXPECT_EQ(s.Count(15), 0);
  s.p.OutTextXY(100, 100, "\x82\xc9"); // e acute, a double box corner
  for (int y = 100; y < 108; ++y)
    for (int x = 100; x < 116; ++x)
      ASSERT_EQ(s.At(x, y), GlyphBit(x < 108 ? 0x82 : 0xc9, (x - 100) % 8, y - 100) ? 15 : 0)
          << x << "," << y;
}

TEST(Font, TheValueFieldArrows) {
  // 16 points right: each row is one run from a common left edge, growing by one pixel a row
  // to the middle row and shrinking back the same way. 17 is its mirror image.
  const GlyphRows& right = FontGlyph(16);
  std::vector<int> lengths;
  int edge = -1;
  for (uint8_t row : right) {
    if (!row) continue;
    const int left = __builtin_clz(static_cast<unsigned>(row) << 24);
    const int length = __builtin_popcount(row);
    EXPECT_EQ(row, ((0xff00 >> length) & 0xff) >> left) << "one run";
    EXPECT_TRUE(edge == -1 || edge == left) << "a common left edge";
    edge = left;
    lengths.push_back(length);
  }
  ASSERT_EQ(lengths.size() % 2, 1u);
  const size_t middle = lengths.size() / 2;
  EXPECT_GE(lengths[middle], 3);
  for (size_t i = 0; i < lengths.size(); ++i)
    EXPECT_EQ(lengths[i], lengths[middle] - static_cast<int>(i > middle ? i - middle : middle - i));

  const GlyphRows& left = FontGlyph(17);
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col)
      EXPECT_EQ(GlyphBit(17, col, row), GlyphBit(16, 7 - col, row)) << row << "," << col;
  EXPECT_NE(left, right);
}

} // namespace
