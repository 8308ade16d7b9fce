/*
 * Reduces UTF-8 text to plain ASCII in one pass over its bytes. An ASCII byte is copied as it is;
 * for a longer sequence the first byte gives the length, the sequence is decoded to a code point,
 * and that is looked up for its nearest spelling. A malformed sequence gives '?' and still uses up
 * at least one byte, so the pass ends.
 */
#include "ascii_text.h"

#include <cstdint>

namespace {

// The nearest ASCII of the Latin letters and signs of code page 437 (U+00A0 to U+00FF):
// "" where there is none.
constexpr const char* Latin1[96] = {
    " ", "!", "c", "L", "?", "Y", "|",  "S", "\"", "c", "a", "<<", "-",   "-",   "r",   "-",
    "o", "+", "2", "3", "'", "u", "P",  ".", ",",  "1", "o", ">>", "1/4", "1/2", "3/4", "?",
    "A", "A", "A", "A", "A", "A", "AE", "C", "E",  "E", "E", "E",  "I",   "I",   "I",   "I",
    "D", "N", "O", "O", "O", "O", "O",  "x", "O",  "U", "U", "U",  "U",   "Y",   "",    "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e",  "e", "e", "e",  "i",   "i",   "i",   "i",
    "d", "n", "o", "o", "o", "o", "o",  "/", "o",  "u", "u", "u",  "u",   "y",   "",    "y",
};

std::string_view Nearest(uint32_t c) {
  if (c == 0x2192) return "->";
  if (c == 0x2190) return "<-";
  if (c >= 0xA0 && c <= 0xFF) {
    const std::string_view near = Latin1[c - 0xA0];
    return near.empty() ? "?" : near;
  }
  if (c == 0x0192) return "f";
  if (c == 0x20A7) return "Pt";
  if (c == 0x2022 || c == 0x2219) return ".";
  if (c == 0x2264) return "<=";
  if (c == 0x2265) return ">=";
  if (c == 0x2248) return "~";
  if (c == 0x2500 || c == 0x2550) return "-";
  if (c == 0x2502 || c == 0x2551) return "|";
  // The straight lines lie in this range too, so they must be tested first; a corner such as
  // U+250C gets here.
  if (c >= 0x2500 && c <= 0x257F) return "+";
  if (c >= 0x2580 && c <= 0x259F) return "#";
  return "?";
}

// The length of the UTF-8 sequence that `lead` starts, 0 for a byte that starts none.
int SequenceLength(uint8_t lead) {
  // 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could begin only overlong forms.
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return lead < 0xF5 ? 4 : 0;
}

} // namespace

std::string AsciiText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    const int n = SequenceLength(lead);
    // Keeps the lead byte's payload bits. For C3 A9, 0xC3 & 0x1F is 3, then 3 << 6 | 0x29 is 0xE9,
    // which the table spells "e".
    uint32_t c = n == 2 ? lead & 0x1F : n == 3 ? lead & 0x0F : lead & 0x07;
    int taken = 1;
    while (n > 0 && taken < n && i + taken < utf8.size() &&
           (static_cast<uint8_t>(utf8[i + taken]) & 0xC0) == 0x80)
      c = c << 6 | (static_cast<uint8_t>(utf8[i + taken++]) & 0x3F);
    // The byte that broke a sequence is not taken; the next round reads it as a lead byte.
    out += n > 0 && taken == n ? Nearest(c) : "?";
    i += taken;
  }
  return out;
}
