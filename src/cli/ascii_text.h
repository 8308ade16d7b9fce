#pragma once

#include <string>
#include <string_view>

// UTF-8 text for a terminal that is not UTF-8: the arrows as "->" and "<-", the accented
// letters of code page 437 as their letters, its lines and corners as '-', '|' and '+', its
// blocks as '#', everything else that is not ASCII as '?'. ASCII and escape sequences pass.
std::string AsciiText(std::string_view utf8);
