#include "font.h"

#include <stdexcept>
#include <string_view>

namespace {

// The glyph pictures of font.txt, as the build embeds them.
constexpr std::string_view Picture =
#include "font_picture.inc"
    ;

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One line of the picture, from `at`; moves `at` past its end.
constexpr std::string_view NextLine(std::string_view text, size_t& at) {
  size_t end = text.find('\n', at);
  if (end == std::string_view::npos) end = text.size();
  std::string_view line = text.substr(at, end - at);
  at = end < text.size() ? end + 1 : end;
  return line;
}

// A row drawn as eight characters, '#' for a set pixel and '.' for a clear one.
constexpr uint8_t RowBits(std::string_view row) {
  if (row.size() != FontCell) throw std::logic_error("a glyph row has 8 characters");
  uint8_t bits = 0;
  for (int i = 0; i < FontCell; ++i) {
    if (row[i] != '.' && row[i] != '#') throw std::logic_error("a glyph row has 8 of '.' or '#'");
    if (row[i] == '#') bits |= static_cast<uint8_t>(0x80 >> i);
  }
  return bits;
}

// Every code from 1 to 255 once, in order, each a "--- CODE NAME" line and eight rows; '#'
// starts a comment line. A mistake in the picture stops the build here.
constexpr std::array<GlyphRows, 256> BuildFont(std::string_view text) {
  std::array<GlyphRows, 256> font{};
  int expected = 1;
  for (size_t at = 0; at < text.size();) {
    std::string_view line = NextLine(text, at);
    if (line.empty() || line[0] == '#') continue;
    if (line.substr(0, 4) != "--- " || line.size() < 5 || !IsDigit(line[4]))
      throw std::logic_error("a glyph starts with \"--- CODE\"");
    int code = 0;
    for (size_t i = 4; i < line.size() && IsDigit(line[i]); ++i) code = code * 10 + (line[i] - '0');
    if (code != expected) throw std::logic_error("glyph codes run from 1 to 255 in order");
    for (int r = 0; r < FontCell; ++r) font[code][r] = RowBits(NextLine(text, at));
    ++expected;
  }
  if (expected != 256) throw std::logic_error("a glyph is missing");
  return font;
}

constexpr std::array<GlyphRows, 256> Font = BuildFont(Picture);

} // namespace

const GlyphRows& FontGlyph(uint8_t code) { return Font[code]; }
