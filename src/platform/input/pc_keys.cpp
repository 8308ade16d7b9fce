/*
 * Finds PC scan codes by searching small constant tables, and separately decodes UTF-8 one code
 * point at a time. Names of letter, digit and punctuation places are first reduced to their US
 * character, so they share the row table with typed characters. No state is kept between calls; a
 * lookup that finds nothing gives 0.
 */
#include "pc_keys.h"

#include "scan_codes.h"

namespace PcKeys {

namespace {
// Each row of the US keyboard, unshifted and shifted, from its first scan code.
struct Row {
  uint8_t first;
  std::string_view plain, shifted;
};
// Keys in a row have consecutive codes: 'E' is at index 2 of the row from 16, so 18. Both strings
// must be equally long, as one index serves both.
constexpr Row Rows[] = {
    {2, "1234567890-=", "!@#$%^&*()_+"},
    {16, "qwertyuiop[]", "QWERTYUIOP{}"},
    {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

// The browser's names of the places that hold no letter or digit, by their US character.
struct Named {
  std::string_view name;
  char character;
};
constexpr Named Punctuation[] = {
    {"Minus", '-'},     {"Equal", '='},  {"BracketLeft", '['}, {"BracketRight", ']'},
    {"Semicolon", ';'}, {"Quote", '\''}, {"Backquote", '`'},   {"Backslash", '\\'},
    {"Comma", ','},     {"Period", '.'}, {"Slash", '/'},       {"Space", ' '},
};
} // namespace

uint8_t UsScanCode(uint8_t c) {
  if (c == ' ') return Space;
  for (const Row& row : Rows)
    for (size_t i = 0; i < row.plain.size(); ++i)
      if (row.plain[i] == c || row.shifted[i] == c) return static_cast<uint8_t>(row.first + i);
  return 0;
}

uint8_t KeypadScan(char key) {
  // The keypad's rows 7 8 9, 4 5 6, 1 2 3, then 0 and the decimal point.
  static constexpr uint8_t digits[] = {Scan::Ins, Scan::End,   Scan::Down, Scan::PgDn, Scan::Left,
                                       Keypad5,   Scan::Right, Scan::Home, Scan::Up,   Scan::PgUp};
  if (key >= '0' && key <= '9') return digits[key - '0'];
  return key == '.' ? KeypadDecimal : 0;
}

uint8_t PlaceScan(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return UsScanCode(static_cast<uint8_t>(code[3] - 'A' + 'a'));
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return UsScanCode(static_cast<uint8_t>(code[5]));
  if (code == "IntlBackslash") return IntlBackslash;
  for (const Named& n : Punctuation)
    if (n.name == code) return UsScanCode(static_cast<uint8_t>(n.character));
  return 0;
}

} // namespace PcKeys

int32_t TakeCodePoint(std::string_view& text) {
  if (text.empty()) return -1;
  auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b = byte(0);
  // The lead byte's top bits give the length; a stray continuation byte, or 0xF8 and above, gives
  // 0.
  const size_t length = b < 0x80         ? 1
                        : (b >> 5) == 6  ? 2
                        : (b >> 4) == 14 ? 3
                        : (b >> 3) == 30 ? 4
                                         : 0;
  if (length == 0) {
    text.remove_prefix(1);
    return -1;
  }
  // The mask drops the length marker: for three bytes it is 0x0F, so E2 82 AC gives 0x20AC.
  int32_t cp = length == 1 ? b : b & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if (i >= text.size() || (byte(i) & 0xC0) != 0x80) {
      // The byte that broke the sequence stays, so the next call can start there.
      text.remove_prefix(i);
      return -1;
    }
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  text.remove_prefix(length);
  return cp;
}
