// The font's whole code page, range by range: every glyph present and its own, the symbols,
// the marked letters, the shades, the box lines that join their neighbours, the blocks and
// the signs.
#include <gtest/gtest.h>

#include <bit>
#include <set>

#include "platform/graphics/font.h"

namespace {

// Column 0 is the leftmost pixel, the 0x80 bit, so column 3 is 0x10. Column 8 shifts the mask out
// of the byte and reads as unset, which the grave and acute comparison needs when it asks for 8 -
// 0. The row indexes the glyph directly and must stay within 0 to 7.
bool Bit(int code, int col, int row) {
  return FontGlyph(static_cast<uint8_t>(code))[row] & (0x80 >> col);
}

int Pixels(int code) {
  int n = 0;
  for (uint8_t row : FontGlyph(static_cast<uint8_t>(code))) n += std::popcount(row);
  return n;
}

// Works on a copy, so the font's own rows stay as they are.
GlyphRows Inverse(int code) {
  GlyphRows g = FontGlyph(static_cast<uint8_t>(code));
  for (uint8_t& row : g) row = static_cast<uint8_t>(~row);
  return g;
}

// The starting values lie outside the glyph on the wrong sides, so the first pixel found sets all
// four edges. A blank glyph keeps top 8 and bottom -1.
struct Box {
  int top = 8, bottom = -1, left = 8, right = -1;
};
Box Bounds(int code) {
  Box b;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      if (Bit(code, c, r)) {
        b.top = std::min(b.top, r), b.bottom = std::max(b.bottom, r);
        b.left = std::min(b.left, c), b.right = std::max(b.right, c);
      }
  return b;
}

// `b` is `a` turned upside down (or mirrored left to right) within a's own box.
bool Flipped(int a, int b, bool upsideDown) {
  Box box = Bounds(a);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      // Adding the two edges and subtracting the position mirrors it inside the box: with rows 1
      // to 5, row 1 reads row 5 and row 3 reads itself.
      int fr = upsideDown ? box.top + box.bottom - r : r;
      int fc = upsideDown ? c : box.left + box.right - c;
      // A box off centre can mirror a position to outside the glyph: with rows 0 to 5, row 7 gives
      // -2. Such a pixel must be unset in `b`, and the range tests come first so that Bit never
      // gets a bad row.
      bool want = fr >= 0 && fr < 8 && fc >= 0 && fc < 8 && Bit(a, fc, fr);
      if (Bit(b, c, r) != want) return false;
    }
  return true;
}

TEST(Font, EveryCodeFromOneUpHasItsOwnGlyphAndTheBlanksAreBlank) {
  for (int code : {0, 32, 255}) EXPECT_EQ(Pixels(code), 0) << code;
  // insert reports false in `second` when an equal glyph is already there, so the later code of a
  // matching pair is the one named.
  std::set<GlyphRows> seen;
  for (int code = 1; code < 255; ++code) {
    // The space is blank by design and would fail the pixel count below.
    if (code == 32) continue;
    EXPECT_GT(Pixels(code), 0) << code;
    EXPECT_TRUE(seen.insert(FontGlyph(static_cast<uint8_t>(code))).second)
        << code << " looks like another glyph";
  }
}

TEST(Font, SymbolsBelowTheSpace) {
  EXPECT_EQ(FontGlyph(8), Inverse(7)) << "inverse bullet";
  EXPECT_EQ(FontGlyph(10), Inverse(9)) << "inverse circle";
  EXPECT_GT(Pixels(2), Pixels(1)) << "the dark face is the filled one";
  EXPECT_TRUE(Flipped(24, 25, true)) << "arrow up, arrow down";
  EXPECT_TRUE(Flipped(26, 27, false)) << "arrow right, arrow left";
  EXPECT_TRUE(Flipped(30, 31, true)) << "triangle up, triangle down";
  // The arrow points where it says: its tip row (or column) is a single pixel.
  EXPECT_EQ(std::popcount(FontGlyph(24)[Bounds(24).top]), 1);
  EXPECT_GT(Pixels(127), 10) << "the house";
}

TEST(Font, MarkedLettersKeepTheirLetterUnderTheMark) {
  // Lower-case letters with a mark in rows 0 and 1 over the plain letter's rows 2..7.
  const struct {
    int code;
    char base;
  } marked[] = {{129, 'u'}, {130, 'e'}, {131, 'a'}, {132, 'a'}, {133, 'a'}, {134, 'a'},
                {136, 'e'}, {137, 'e'}, {138, 'e'}, {147, 'o'}, {148, 'o'}, {149, 'o'},
                {150, 'u'}, {151, 'u'}, {160, 'a'}, {162, 'o'}, {163, 'u'}, {164, 'n'}};
  for (const auto& m : marked) {
    for (int r = 2; r < 8; ++r)
      EXPECT_EQ(FontGlyph(m.code)[r], FontGlyph(m.base)[r]) << m.code << " row " << r;
    // The two rows are joined because a mark may use just one of them.
    EXPECT_NE(FontGlyph(m.code)[0] | FontGlyph(m.code)[1], 0) << m.code << " has its mark";
  }
  // Grave and acute are mirror images; the capitals' two dots are the small letters' dots.
  for (auto [grave, acute] : {std::pair{133, 160}, {138, 130}, {149, 162}, {151, 163}})
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 8; ++c)
        EXPECT_EQ(Bit(grave, c, r), c <= 8 && Bit(acute, 8 - c, r)) << grave << "," << acute;
  // Only row 0 is compared, against the dotted small a, since the rows below belong to the letters
  // themselves.
  for (int capital : {142, 153, 154}) EXPECT_EQ(FontGlyph(capital)[0], FontGlyph(132)[0]);
  EXPECT_GT(FontGlyph(128)[7] | FontGlyph(135)[7], 0) << "the cedillas hang below";
}

TEST(Font, ShadesGrowDarkerAndTheDarkestIsTheLightestInverted) {
  EXPECT_LT(Pixels(176), Pixels(177));
  EXPECT_LT(Pixels(177), Pixels(178));
  // Exactly half of the 64 pixels. As 176 and 178 are inverses, their counts add up to 64, one on
  // each side of this.
  EXPECT_EQ(Pixels(177), 32);
  EXPECT_EQ(FontGlyph(178), Inverse(176));
}

TEST(Font, BoxLinesReachTheEdgesTheirNeighboursJoin) {
  // Arms up, down, left, right: 0 none, 1 single (column or row 3), 2 double (2 and 4).
  const int arms[40][4] = {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0},
                           {0, 1, 2, 0}, {2, 2, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0},
                           {2, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1},
                           {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2},
                           {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2}, {0, 2, 2, 2},
                           {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},
                           {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2},
                           {0, 2, 0, 1}, {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1}};
  // Turns an arm's kind into the pixels expected along an edge: 0x10 is position 3 alone, 0x28 is
  // positions 2 and 4.
  auto edge = [](int kind) -> uint8_t { return kind == 0 ? 0 : kind == 1 ? 0x10 : 0x28; };
  for (int i = 0; i < 40; ++i) {
    // The table is in code order from 179, so entry 22, {0, 2, 0, 2}, is code 201, with double
    // arms down and right.
    const int code = 179 + i;
    const GlyphRows& g = FontGlyph(static_cast<uint8_t>(code));
    uint8_t left = 0, right = 0;
    for (int r = 0; r < 8; ++r) {
      // Packs the side columns into bytes with row 0 as the top bit, so row 3 becomes 0x10 and the
      // same edge values serve for columns and rows.
      left |= static_cast<uint8_t>(Bit(code, 0, r) << (7 - r));
      right |= static_cast<uint8_t>(Bit(code, 7, r) << (7 - r));
    }
    // The whole edge is compared, so a stray pixel beside an arm fails as surely as a missing one.
    EXPECT_EQ(g[0], edge(arms[i][0])) << code << " top edge";
    EXPECT_EQ(g[7], edge(arms[i][1])) << code << " bottom edge";
    EXPECT_EQ(left, edge(arms[i][2])) << code << " left edge";
    EXPECT_EQ(right, edge(arms[i][3])) << code << " right edge";
  }
  // Inside, the lines are closed: a double corner has both its rails.
  EXPECT_EQ(FontGlyph(201)[2], 0x3f) << "outer rail of the double top-left corner";
  // 0x2f sets column 2, the outer upright, leaves column 3 as the gap and runs from column 4 to
  // the right edge.
  EXPECT_EQ(FontGlyph(201)[4], 0x2f) << "inner rail, beside the outer one";
}

TEST(Font, BlocksFillTheirHalves) {
  EXPECT_EQ(Pixels(219), 64);
  for (int r = 0; r < 8; ++r) {
    // The lower half takes rows 4 to 7 and the upper half rows 0 to 3, so the pair fills a cell
    // without gap or overlap; 0xf0 and 0x0f do the same for left and right.
    EXPECT_EQ(FontGlyph(220)[r], r >= 4 ? 0xff : 0x00);
    EXPECT_EQ(FontGlyph(223)[r], r < 4 ? 0xff : 0x00);
    EXPECT_EQ(FontGlyph(221)[r], 0xf0);
    EXPECT_EQ(FontGlyph(222)[r], 0x0f);
  }
}

TEST(Font, GreekLettersAndSigns) {
  // The mirror pairs column c with 6 - c, so column 3 is the axis and column 7 is left out.
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 7; ++c)
      EXPECT_EQ(Bit(242, c, r), Bit(243, 6 - c, r)) << "greater-or-equal mirrors less-or-equal";
  EXPECT_EQ(FontGlyph(242)[6], FontGlyph(243)[6]) << "the same bar under both";
  EXPECT_LE(Bounds(248).bottom, 3) << "the degree sign sits high";
  EXPECT_LE(Pixels(250), Pixels(249)) << "the middle dot is the smaller bullet";
  EXPECT_LE(Pixels(249), 4);
  Box square = Bounds(254);
  // The count equals the area of the bounding box only when there are no holes: a 4 by 4 box needs
  // 16 pixels.
  EXPECT_EQ(Pixels(254), (square.bottom - square.top + 1) * (square.right - square.left + 1))
      << "a solid square";
  // Counts rows that have pixels, so each bar has to be one row high.
  int bars = 0;
  for (uint8_t row : FontGlyph(240)) bars += row != 0;
  EXPECT_EQ(bars, 3) << "identical-to has three bars";
  // The bottom row of 244 and the top row of 245 share column 4, so the stroke carries on when one
  // is printed under the other.
  EXPECT_TRUE(Bit(244, 4, 7) && Bit(245, 4, 0)) << "the halves of the integral meet";
}

} // namespace
