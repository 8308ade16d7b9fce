// The credits lines: their lengths and composition, and PrintLine.
#include <gtest/gtest.h>

#include "shell/credits_text.h"
#include "support/graphics_session.h"

namespace {

TEST(CreditsText, LinesHaveTheirLengthsAndComposition) {
  GraphicsSession s;
  TCreditsText c;
  c.Init(s.p, 0, 0, 5);
  // The table holds pointers to the fields, so the loop measures the strings that Init built
  // rather than copies.
  const std::pair<const std::string*, size_t> lengths[] = {
      {&c.Line1, 17}, {&c.Line2, 29}, {&c.Line3, 25}, {&c.Line4, 14},
      {&c.Line5, 11}, {&c.Line6, 28}, {&c.Line7, 10}, {&c.LinePrefix, 16},
      {&c.Line8, 26}, {&c.Line9, 25}, {&c.Line10, 27}};
  for (auto [line, length] : lengths) EXPECT_EQ(line->size(), length) << *line;
  EXPECT_EQ(c.Line5, "Version 1.0");
  // This fits the lengths above: 10 for Line7, 1 for the space and 17 for Line1 make 28.
  EXPECT_EQ(c.Line6, c.Line7 + " " + c.Line1);
  EXPECT_EQ(c.Line8.substr(0, 16), c.LinePrefix);
  EXPECT_EQ(c.Line9.substr(0, 16), c.LinePrefix);

  // The digits are 48 + value div 5; a third one only for N1 above 0.
  TCreditsText d;
  // 49 div 5 is 9, 14 div 5 is 2 and 5 div 5 is 1, so the last argument gives the digit before the
  // point.
  d.Init(s.p, 5, 14, 49);
  EXPECT_EQ(d.Line5, "Version 9.21");
  // N1 is 4, which divides to 0 but is above 0, so the third digit still appears.
  d.Init(s.p, 4, 0, 5);
  EXPECT_EQ(d.Line5, "Version 1.00");
}

TEST(CreditsText, PrintLineDrawsOnlyLinesOneToTenAndKeepsTheColour) {
  GraphicsSession s;
  s.p.SetTextJustify(LeftText, CenterText);
  TCreditsText c;
  c.Init(s.p, 0, 0, 5);
  s.p.SetColor(3);
  for (int n : {0, 11, -1}) c.PrintLine(n, 10, 10, 14);
  EXPECT_EQ(s.Count(14), 0);
  EXPECT_EQ(s.p.GetColor(), 3);
  c.PrintLine(5, 10, 10, 14);
  EXPECT_GT(s.Count(14), 40);
  EXPECT_EQ(s.p.GetColor(), 3);
}

} // namespace
