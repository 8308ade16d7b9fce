#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text of the old screen (code page 437 bytes) in UTF-8, for the window system. Byte 0 ends
// the text; 1..31 and 127 are the old screen's symbols.
std::string Cp437ToUtf8(std::string_view text);

// The byte of a typed character: printable ASCII and 128..255 as code page 437 has them,
// -1 for a character the old screen could not show.
int Cp437Byte(uint32_t codePoint);
