#pragma once

#include <string>
#include <string_view>

// Text of the old screen (code page 437 bytes) in UTF-8, for the window system. Byte 0 ends
// the text; 1..31 and 127 are the old screen's symbols.
std::string Cp437ToUtf8(std::string_view text);
