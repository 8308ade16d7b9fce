#include "screen_text.h"

#include <cstdint>
#include <functional>
#include <map>

#include "game/name_tables.h"
#include "game/town_records.h"
#include "platform/graphics/cp437.h"

std::string Utf8(std::string_view cp437) { return Cp437ToUtf8(cp437); }

// Every character of the game by its UTF-8 form, the symbols of bytes 1..31 and 127 included.
std::string Cp437(std::string_view utf8) {
  static const std::map<std::string, char, std::less<>> bytes = [] {
    std::map<std::string, char, std::less<>> table;
    for (int b = 1; b < 256; ++b) {
      const char c = static_cast<char>(b);
      table.emplace(Cp437ToUtf8(std::string_view(&c, 1)), c);
    }
    return table;
  }();
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    size_t length = 3;
    for (; length > 0; --length) {
      const auto it = i + length <= utf8.size() ? bytes.find(utf8.substr(i, length)) : bytes.end();
      if (it != bytes.end()) {
        out += it->second;
        break;
      }
    }
    if (length == 0) {
      // A character the game has not: one "?" for all its bytes.
      out += '?';
      ++i;
      while (i < utf8.size() && (static_cast<uint8_t>(utf8[i]) & 0xC0) == 0x80) ++i;
      continue;
    }
    i += length;
  }
  return out;
}

std::string ScreenText(std::string bytes) { return Utf8(ShownText(std::move(bytes))); }

std::string TownLabelUtf8(const SaveImage& image, int town) { return Utf8(TownLabel(image, town)); }
