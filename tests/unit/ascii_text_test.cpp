// The command line's text outside UTF-8 locales: the arrow as "->", the glyphs of code page
// 437 as their nearest ASCII or '?', and nothing else touched.
#include <gtest/gtest.h>

#include "cli/ascii_text.h"
#include "platform/graphics/cp437.h"

TEST(AsciiText, TheGlyphsOfTheOldScreenAsTheirNearestAscii) {
  const struct {
    std::string utf8, ascii;
  } cases[] = {
      {"men: 120 \u2192 130", "men: 120 -> 130"},
      {"\x1b[1mRecord\x1b[0m", "\x1b[1mRecord\x1b[0m"},
      {Cp437ToUtf8("Fran\x87ois \x8e\x99\x9a"), "Francois AOU"},
      {Cp437ToUtf8("\xe1 \x91 \xa5"), "ss ae N"},
      {Cp437ToUtf8("\xc9\xcd\xbb\xba\xb3\xc4\xb1\xdb"), "+-+||-##"},
      {Cp437ToUtf8("\x01\x03\xe0\xec"), "????"},
      {"\xff\xe2\x86", "??"}, // not UTF-8: one '?' a broken sequence
  };
  for (const auto& c : cases) EXPECT_EQ(AsciiText(c.utf8), c.ascii) << c.utf8;
  // Every byte of code page 437 becomes one or more ASCII characters.
  for (int b = 1; b < 256; ++b) {
    const std::string text = AsciiText(Cp437ToUtf8(std::string(1, static_cast<char>(b))));
    ASSERT_FALSE(text.empty()) << b;
    for (char c : text) EXPECT_LT(static_cast<unsigned char>(c), 128) << b;
  }
}
