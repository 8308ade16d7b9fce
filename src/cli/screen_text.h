#pragma once

#include <string>
#include <string_view>

#include "game/save_image.h"

// The command line's edge between the game's characters (code page 437) and the terminal's
// UTF-8.

// The game's characters in UTF-8.
std::string Utf8(std::string_view cp437);
// UTF-8 in the game's characters; a character the game has not becomes "?".
std::string Cp437(std::string_view utf8);
// Text bytes in UTF-8 as a screen shows them: a zero byte as the blank it draws, the blanks
// after the text dropped.
std::string ScreenText(std::string bytes);
// A town's name in UTF-8 as the screens show it.
std::string TownLabelUtf8(const SaveImage& image, int town);
