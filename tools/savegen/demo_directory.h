#pragma once

#include <string>

// Writes the demo game into the directory `dir`, which exists: six invented saved games
// (PIRATES0.SAV ... PIRATES7.SAV, slots 3 and 6 empty) and a hall of fame (PIRATES.HOF).
// Returns the path of the file that could not be written, or an empty string.
std::string WriteDemoDirectory(const std::string& dir);
