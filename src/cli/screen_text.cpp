#include "screen_text.h"

#include <cstdint>

#include "game/field_values.h"
#include "platform/graphics/cp437.h"

std::string Utf8(std::string_view cp437) { return Cp437ToUtf8(cp437); }

std::string Cp437(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const uint8_t lead = static_cast<uint8_t>(utf8[i]);
    const int length = lead < 0x80       ? 1
                       : lead >> 5 == 6  ? 2
                       : lead >> 4 == 14 ? 3
                       : lead >> 3 == 30 ? 4
                                         : 1;
    uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
    bool whole = i + length <= utf8.size();
    for (int k = 1; whole && k < length; ++k) {
      const uint8_t next = static_cast<uint8_t>(utf8[i + k]);
      whole = next >> 6 == 2;
      c = c << 6 | (next & 0x3F);
    }
    const int byte = whole ? Cp437Byte(c) : -1;
    out += byte < 0 ? '?' : static_cast<char>(byte);
    i += whole ? length : 1;
  }
  return out;
}

std::string ScreenText(std::string bytes) { return Utf8(ShownText(std::move(bytes))); }

std::string TownLabelUtf8(const SaveImage& image, int town) { return Utf8(TownLabel(image, town)); }
