// The graphics operations on the headless screen: opening, palette, viewport, lines,
// rectangles and flood fill, checked pixel by pixel.
#include <gtest/gtest.h>

#include "support/graphics_session.h"

namespace {

// Pixels from a list of rows of text, '#' set, anything else clear; (x, y) is the top left.
PixelSet Picture(int x, int y, std::initializer_list<const char*> rows) {
  PixelSet set;
  int row = 0;
  for (const char* r : rows) {
    // The loop ends at the string's terminator, so rows may differ in length, and an empty row
    // still moves the picture down by one.
    for (int col = 0; r[col]; ++col)
      if (r[col] == '#') set.insert({x + col, y + row});
    ++row;
  }
  return set;
}

// Builds a new set and leaves its argument alone, so one thin line can serve as the model for all
// three copies of a thick one.
PixelSet Shifted(const PixelSet& set, int dx, int dy) {
  PixelSet out;
  for (auto [x, y] : set) out.insert({x + dx, y + dy});
  return out;
}

// Pixels that occur in several sets are kept once, which lets the overlapping copies of a thick
// line be joined directly.
PixelSet Union(std::initializer_list<PixelSet> sets) {
  PixelSet out;
  for (const PixelSet& s : sets) out.insert(s.begin(), s.end());
  return out;
}

TEST(GraphOpen, InitGraphAcceptsVgaAndResetsEverything) {
  GraphicsSession s;
  Graph& g = s.p;
  EXPECT_GE(g.RegisterBGIDriver(), 0);
  EXPECT_EQ(g.GraphResult(), grOk);
  EXPECT_TRUE(g.GraphOpen());
  EXPECT_TRUE(s.host.WindowIsOpen());

  // Change every setting, then open again: all back to the defaults, screen and palette too.
  g.SetColor(3);
  g.SetBkColor(1);
  g.SetRGBPalette(2, 0, 22, 0);
  g.SetViewPort(10, 10, 20, 20, ClipOff);
  g.SetTextStyle(DefaultFont, HorizDir, 2);
  g.SetTextJustify(CenterText, CenterText);
  g.SetLineStyle(SolidLn, 0, ThickWidth);
  g.SetFillStyle(SolidFill, 4);
  g.PutPixel(5, 5, 9);
  // Both variables are passed by reference and overwritten: the request 0, 0 comes back as the
  // driver and mode actually chosen.
  int driver = 0, mode = 0; // Detect
  g.InitGraph(driver, mode, "");
  EXPECT_EQ(g.GraphResult(), grOk);
  EXPECT_EQ(driver, VGA);
  EXPECT_EQ(mode, VGAHi);
  EXPECT_EQ(g.GetColor(), 15);
  EXPECT_EQ(g.GetBkColor(), 0);
  EXPECT_EQ(s.p.screen.Shown(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(s.p.screen.Shown(2), (Rgb{0, 170, 0}));
  ViewPortType v;
  g.GetViewSettings(v);
  EXPECT_EQ(v.x1, 0);
  EXPECT_EQ(v.y1, 0);
  EXPECT_EQ(v.x2, 639);
  EXPECT_EQ(v.y2, 479);
  EXPECT_TRUE(v.Clip);
  TextSettingsType t;
  g.GetTextSettings(t);
  EXPECT_EQ(t.CharSize, 1);
  EXPECT_EQ(t.Horiz, LeftText);
  EXPECT_EQ(t.Vert, TopText);
  EXPECT_EQ(s.Count(0), 640 * 480);

  // Normal width, solid fill in 15, current point at (0, 0).
  g.LineTo(2, 0);
  EXPECT_EQ(s.PixelsOf(15), Picture(0, 0, {"###"}));
  // The rectangle encloses the single pixel (11, 11). Its outline is in the default colour 15,
  // which therefore also has to be the border colour given to FloodFill.
  g.Rectangle(10, 10, 12, 12);
  g.FloodFill(11, 11, 15);
  EXPECT_EQ(s.At(11, 11), 15);

  g.CloseGraph();
  EXPECT_FALSE(g.GraphOpen());
  EXPECT_FALSE(s.host.WindowIsOpen());
}

TEST(GraphOpen, FailuresReportTheirCode) {
  struct Case {
    // The first two rows give the host a result of 0, so their -10 can only come from the check of
    // driver and mode. The other rows ask for a valid mode and let the host fail.
    int driver, mode, hostResult, want;
  } cases[] = {
      {VGA, 1, 0, -10},                           // another VGA mode
      {3, VGAHi, 0, -10},                         // another driver
      {VGA, VGAHi, grNotDetected, grNotDetected}, // the host's code passes through
      {VGA, VGAHi, -3, -3},
  };
  for (const Case& c : cases) {
    HeadlessOptions options;
    options.openResult = c.hostResult;
    GraphicsSession s({}, options, false);
    // InitGraph takes both by reference, so it needs variables of its own rather than the constant
    // table row.
    int driver = c.driver, mode = c.mode;
    s.p.InitGraph(driver, mode, "");
    EXPECT_EQ(s.p.GraphResult(), c.want) << c.driver << "/" << c.mode;
    EXPECT_EQ(s.p.GraphResult(), grOk) << "reading the result resets it";
    EXPECT_FALSE(s.p.GraphOpen());
    EXPECT_FALSE(s.host.WindowIsOpen());
  }
}

TEST(GraphPalette, RgbPaletteAndBackgroundReachTheShownColours) {
  GraphicsSession s;
  Graph& g = s.p;
  const Framebuffer& fb = s.p.screen;
  // The components are VGA DAC levels from 0 to 63, scaled to 0 to 255 for display: 22 * 255 / 63
  // is about 89, the green expected below.
  g.SetRGBPalette(2, 0, 22, 0);
  g.SetRGBPalette(5, 0, 0, 0);
  EXPECT_EQ(fb.Shown(2), (Rgb{0, 89, 0}));
  EXPECT_EQ(fb.Shown(5), (Rgb{0, 0, 0}));

  g.PutPixel(1, 1, 7);
  // Changing the background redraws no pixel, so the version has to move with the palette as well;
  // comparing versions would otherwise miss the change.
  const uint64_t before = fb.Version();
  g.SetBkColor(1);
  EXPECT_EQ(g.GetBkColor(), 1);
  EXPECT_EQ(fb.Shown(0), (Rgb{0, 0, 170})) << "value 0 shows blue";
  EXPECT_NE(fb.Version(), before) << "the shown frame changed";
  EXPECT_EQ(s.At(0, 0), 0) << "no pixel changes";
  EXPECT_EQ(s.At(1, 1), 7);
  g.SetBkColor(14);
  EXPECT_EQ(fb.Shown(0), (Rgb{255, 255, 85}));
  g.SetBkColor(2);
  EXPECT_EQ(fb.Shown(0), (Rgb{0, 89, 0})) << "the register of colour 2, with its new DAC";
  g.SetBkColor(0);
  EXPECT_EQ(g.GetBkColor(), 0);
  EXPECT_EQ(fb.Shown(0), (Rgb{0, 0, 0}));
}

TEST(GraphViewport, CoordinatesAreRelativeAndClipped) {
  GraphicsSession s;
  Graph& g = s.p;
  struct Case {
    bool clip;
    int x, y;
    bool drawn;
    // The screen position is the viewport origin plus (x, y), given even for points that are
    // clipped: (539, 429) becomes (100 + 539, 50 + 429) = (639, 479), the last pixel of the
    // screen.
    int screenX, screenY;
  } cases[] = {
      {ClipOn, 0, 0, true, 100, 50},     {ClipOn, 99, 99, true, 199, 149},
      {ClipOn, 100, 0, false, 200, 50},  {ClipOn, -1, 0, false, 99, 50},
      {ClipOn, 0, 100, false, 100, 150}, {ClipOff, 100, 0, true, 200, 50},
      {ClipOff, -100, -50, true, 0, 0},  {ClipOff, 539, 429, true, 639, 479},
  };
  for (const Case& c : cases) {
    g.ClearDevice();
    g.SetViewPort(100, 50, 199, 149, c.clip);
    g.PutPixel(c.x, c.y, 9);
    EXPECT_EQ(s.At(c.screenX, c.screenY), c.drawn ? 9 : 0) << c.clip << " " << c.x << "," << c.y;
    EXPECT_EQ(s.Count(9), c.drawn ? 1 : 0);
    // This writes straight to the screen, past the viewport. For a clipped point such as (100, 0)
    // the screen now holds 9 at (200, 50), yet GetPixel must still return 0.
    s.p.screen.Put(c.screenX, c.screenY, 9);
    EXPECT_EQ(g.GetPixel(c.x, c.y), c.drawn ? 9 : 0) << "GetPixel is relative and clipped too";
  }
  g.SetViewPort(0, 0, 639, 479, ClipOn);
  g.ClearDevice();

  // Off the screen nothing is drawn even without clipping; lines are cut at the viewport.
  g.SetViewPort(600, 0, 639, 9, ClipOff);
  // 600 + 40 is column 640, one past the last column of the screen.
  g.PutPixel(40, 0, 9);
  EXPECT_EQ(s.Count(9), 0);
  g.SetViewPort(100, 50, 199, 149, ClipOn);
  g.Line(-50, 10, 150, 10);
  g.Line(10, -1000, 10, 1000);
  PixelSet cross;
  // The viewport is 100 pixels wide and high, so each line is cut to offsets 0 to 99. The crossing
  // at (110, 60) is inserted twice but kept once.
  for (int i = 0; i < 100; ++i) cross.insert({100 + i, 60}), cross.insert({110, 50 + i});
  EXPECT_EQ(s.PixelsOf(15), cross);
}

TEST(GraphViewport, SettingClearingAndTheCurrentPoint) {
  GraphicsSession s;
  Graph& g = s.p;
  g.SetViewPort(0, 0, 639, 479, ClipOn);
  for (int y = 0; y < 480; ++y) g.Line(0, y, 639, y); // all 15

  // The current point moves to the viewport's origin.
  g.MoveTo(300, 300);
  g.SetViewPort(100, 50, 199, 149, ClipOn);
  g.SetColor(4);
  g.LineTo(3, 0);
  EXPECT_EQ(s.PixelsOf(4), Picture(100, 50, {"####"}));

  // Invalid rectangles change nothing and report an error.
  struct Bad {
    int x1, y1, x2, y2;
  } bad[] = {{-1, 0, 10, 10}, {0, -1, 10, 10}, {0, 0, 640, 10},
             {0, 0, 10, 480}, {20, 0, 10, 10}, {0, 20, 10, 10}};
  // Reading the result clears it, so the loop sees only errors raised by its own SetViewPort
  // calls.
  g.GraphResult();
  for (const Bad& b : bad) {
    // ClipOff differs from the current setting, so the check below also catches a rejected call
    // that changed only the clip flag.
    g.SetViewPort(b.x1, b.y1, b.x2, b.y2, ClipOff);
    EXPECT_EQ(g.GraphResult(), grError);
    ViewPortType v;
    g.GetViewSettings(v);
    EXPECT_TRUE(v.x1 == 100 && v.y1 == 50 && v.x2 == 199 && v.y2 == 149 && v.Clip);
  }

  // ClearViewPort writes 0 inside the viewport (edges included) and nothing outside.
  g.MoveTo(50, 50);
  g.ClearViewPort();
  // The screen held no 0 before the clear, only 15 and 4, so the pixels of colour 0 are exactly
  // those that ClearViewPort wrote.
  EXPECT_EQ(s.PixelsOf(0), [] {
    PixelSet in;
    for (int y = 50; y <= 149; ++y)
      for (int x = 100; x <= 199; ++x) in.insert({x, y});
    return in;
  }());
  g.SetColor(9);
  g.LineTo(1, 0);
  EXPECT_EQ(s.PixelsOf(9), Picture(100, 50, {"##"})) << "ClearViewPort moves to (0, 0)";

  // Unlike ClearViewPort, this clears the whole screen even with a clipping viewport set, and it
  // leaves that viewport in force.
  g.ClearDevice();
  EXPECT_EQ(s.Count(0), 640 * 480);
  ViewPortType v;
  g.GetViewSettings(v);
  EXPECT_TRUE(v.x1 == 100 && v.y1 == 50 && v.x2 == 199 && v.y2 == 149 && v.Clip);
}

TEST(GraphLines, PixelsOfThinAndThickLines) {
  // A gentle slope, walked from either end the same; Bresenham's pixels with both ends.
  const PixelSet gentle = Picture(50, 50, {"#....", ".##..", "...##"});
  // Halfway positions go to the larger coordinate: one row down x is 80.5 and becomes 81, three
  // rows down 81.5 becomes 82. The reversed line must break these ties the same way, or its pixels
  // would differ.
  const PixelSet steep = Picture(80, 50, {"#..", ".#.", ".#.", "..#", "..#"});
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    // A thick line is three copies of the thin one, side by side along y for gentle lines and
    // along x for steep ones. A single point counts as gentle and becomes a column of three.
    bool thick;
    PixelSet want;
  } cases[] = {
      {"point", 7, 7, 7, 7, false, Picture(7, 7, {"#"})},
      {"horizontal", 15, 20, 10, 20, false, Picture(10, 20, {"######"})},
      {"vertical", 30, 10, 30, 13, false, Picture(30, 10, {"#", "#", "#", "#"})},
      {"gentle", 50, 50, 54, 52, false, gentle},
      {"gentle reversed", 54, 52, 50, 50, false, gentle},
      {"steep", 80, 50, 82, 54, false, steep},
      {"steep reversed", 82, 54, 80, 50, false, steep},
      {"diagonal", 60, 60, 57, 63, false, Picture(57, 60, {"...#", "..#.", ".#..", "#..."})},
      {"thick horizontal", 10, 20, 15, 20, true, Picture(10, 19, {"######", "######", "######"})},
      {"thick vertical", 30, 10, 30, 13, true, Picture(29, 10, {"###", "###", "###", "###"})},
      {"thick gentle", 50, 50, 54, 52, true,
       Union({Shifted(gentle, 0, -1), gentle, Shifted(gentle, 0, 1)})},
      {"thick steep", 80, 50, 82, 54, true,
       Union({Shifted(steep, -1, 0), steep, Shifted(steep, 1, 0)})},
      {"thick point", 7, 7, 7, 7, true, Picture(7, 6, {"#", "#", "#"})},
      {"thick at the screen edge", 0, 0, 3, 0, true, Picture(0, 0, {"####", "####"})},
  };
  for (const Case& c : cases) {
    GraphicsSession s;
    s.p.SetLineStyle(SolidLn, 0, c.thick ? ThickWidth : NormWidth);
    s.p.SetColor(12);
    s.p.MoveTo(1, 2);
    s.p.Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(s.PixelsOf(12), c.want) << c.name;
    s.p.SetColor(11);
    // The width has to go back to normal first, or the probe line from (1, 2) to (1, 3) would
    // itself be three pixels wide.
    s.p.SetLineStyle(SolidLn, 0, NormWidth);
    s.p.LineTo(1, 3);
    EXPECT_EQ(s.PixelsOf(11), Picture(1, 2, {"#", "#"})) << c.name << ": Line keeps the point";
  }
}

TEST(GraphLines, ThickLinesAreClippedPerPixel) {
  GraphicsSession s;
  Graph& g = s.p;
  g.SetViewPort(100, 100, 120, 120, ClipOn);
  g.SetLineStyle(SolidLn, 0, ThickWidth);
  // The copies lie on rows -1, 0 and 1. Row -1 and columns -5 to -1 are cut, which leaves columns
  // 0 to 5 on two rows.
  g.Line(-5, 0, 5, 0);    // top copy above the viewport
  g.Line(20, 10, 20, 12); // right copy beyond it
  EXPECT_EQ(s.PixelsOf(15), Union({Picture(100, 100, {"######", "######"}),
                                   Picture(119, 110, {"##", "##", "##"})}));
}

TEST(GraphLines, RectanglesAreFourLinesInTheLineStyle) {
  GraphicsSession s;
  Graph& g = s.p;
  g.SetColor(3);
  g.Rectangle(10, 10, 14, 13);
  EXPECT_EQ(s.PixelsOf(3), Picture(10, 10, {"#####", "#...#", "#...#", "#####"}));

  g.SetColor(6);
  g.SetLineStyle(SolidLn, 0, ThickWidth);
  // The top side covers x 30 to 36 on rows 19 to 21, the left side x 29 to 31 on rows 20 to 26.
  // Neither reaches (29, 19), so that corner pixel stays clear.
  g.Rectangle(30, 20, 36, 26);
  EXPECT_EQ(s.PixelsOf(6), Picture(29, 19,
                                   {".#######.", // the corners are not extended
                                    "#########", "#########", "###...###", "###...###", "###...###",
                                    "#########", "#########", ".#######."}));
  g.GraphResult();
  g.SetLineStyle(SolidLn, 0, 2);
  EXPECT_EQ(g.GraphResult(), grError);
}

// A diamond of 45-degree lines in colour 4 around (100, 100), with clutter inside and out.
void DrawDiamond(Graph& g) {
  g.SetColor(4);
  // The four lines share their end points and return to the start, so the outline is closed: the
  // 80 pixels with |x - 100| + |y - 100| = 20.
  g.MoveTo(100, 80);
  g.LineTo(120, 100);
  g.LineTo(100, 120);
  g.LineTo(80, 100);
  g.LineTo(100, 80);
  g.PutPixel(100, 100, 7);
  g.SetColor(9);
  g.Line(95, 95, 105, 95);
  g.PutPixel(100, 78, 7);
}

TEST(GraphFloodFill, FillsTheRegionUpToTheBorderOnly) {
  GraphicsSession s;
  Graph& g = s.p;
  DrawDiamond(g);
  g.SetFillStyle(SolidFill, 2);
  // Pixels of a 45-degree line touch only at their corners, so the fill may spread sideways and up
  // or down but never diagonally, or it would slip through the outline.
  g.FloodFill(101, 100, 4);
  for (int y = 70; y <= 130; ++y) {
    for (int x = 70; x <= 130; ++x) {
      int d = std::abs(x - 100) + std::abs(y - 100);
      // The clutter inside (d < 20) is overwritten because only colour 4 stops the fill; the stray
      // pixel at (100, 78) has d = 22 and keeps its 7.
      int want = d < 20 ? 2 : d == 20 ? 4 : (x == 100 && y == 78) ? 7 : 0;
      ASSERT_EQ(s.At(x, y), want) << x << "," << y;
    }
  }
  EXPECT_EQ(s.Count(2), 761); // 2 * 19 * 20 + 1 pixels inside

  // Filling from outside covers the rest of the screen and does not get in.
  g.SetFillStyle(SolidFill, 5);
  g.FloodFill(0, 0, 4);
  EXPECT_EQ(s.Count(2), 761);
  EXPECT_EQ(s.Count(5), 640 * 480 - 761 - 80);
}

TEST(GraphFloodFill, PixelsOfTheFillColourDoNotStopIt) {
  GraphicsSession s;
  Graph& g = s.p;
  g.SetColor(4);
  g.Rectangle(10, 10, 30, 20);
  g.SetColor(2);
  g.Line(20, 11, 20, 19); // a wall of the fill colour inside
  g.SetFillStyle(SolidFill, 2);
  // The seed lies left of the wall at x = 20, so the right half is reached only if the fill passes
  // through pixels that already have its colour.
  g.FloodFill(12, 15, 4);
  for (int y = 11; y <= 19; ++y)
    for (int x = 11; x <= 29; ++x) ASSERT_EQ(s.At(x, y), 2) << x << "," << y;

  // The widgets' face fill: border and fill of one colour.
  g.SetColor(7);
  g.Rectangle(40, 40, 50, 45);
  g.SetFillStyle(SolidFill, 7);
  g.FloodFill(41, 41, 7);
  EXPECT_EQ(s.Count(7), 11 * 6);
}

TEST(GraphFloodFill, StopsAtTheViewportAndIgnoresBadSeeds) {
  GraphicsSession s;
  Graph& g = s.p;
  g.SetViewPort(50, 60, 80, 70, ClipOn);
  g.SetFillStyle(SolidFill, 14);
  // Nothing on the screen has the border colour 4, so only the viewport's edges can stop this
  // fill.
  g.FloodFill(5, 5, 4);
  PixelSet viewport;
  for (int y = 60; y <= 70; ++y)
    for (int x = 50; x <= 80; ++x) viewport.insert({x, y});
  EXPECT_EQ(s.PixelsOf(14), viewport);

  g.ClearViewPort();
  g.PutPixel(3, 3, 4);
  // An unchanged version shows that the three calls wrote nothing at all, not merely that the
  // picture looks the same.
  const uint64_t before = s.p.screen.Version();
  g.FloodFill(3, 3, 4);  // seed on the border
  g.FloodFill(-1, 3, 4); // seed outside the viewport
  g.FloodFill(31, 3, 4);
  EXPECT_EQ(s.p.screen.Version(), before);

  // The visit marks wrap around after 65535 fills: marks left by the first fill must not
  // count as visited when its number comes round again.
  g.SetViewPort(0, 0, 639, 479, ClipOn);
  g.ClearDevice();
  g.SetColor(4);
  // The inside of this rectangle is the single pixel (1, 1). The many fills of the loop stay
  // there, so the marks the large fill left elsewhere are not overwritten.
  g.Rectangle(0, 0, 2, 2);
  g.SetFillStyle(SolidFill, 3);
  g.FloodFill(300, 300, 4);
  for (int i = 0; i < 65535; ++i) {
    // The colour alternates between 1 and 2, so a fill that wrongly took the pixel as visited
    // would leave the previous colour and fail at once.
    g.SetFillStyle(SolidFill, 1 + i % 2);
    g.FloodFill(1, 1, 4);
    ASSERT_EQ(s.At(1, 1), 1 + i % 2) << i;
  }
  g.SetFillStyle(SolidFill, 5);
  g.FloodFill(300, 300, 4);
  // The 9 pixels left out are the rectangle's 8 border pixels and the one inside it.
  EXPECT_EQ(s.Count(5), 640 * 480 - 9);
}

} // namespace
