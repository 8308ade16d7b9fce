#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The demo game: six invented saved games (PIRATES0.SAV ... PIRATES7.SAV, slots 3 and 6
// empty) and a hall of fame (PIRATES.HOF), each a name and its bytes.
struct DemoFile {
  std::string name;
  std::vector<uint8_t> bytes;
};
std::vector<DemoFile> DemoFiles();

// Writes the demo game into the directory `dir`, which exists. Returns the path of the file
// that could not be written, or an empty string.
std::string WriteDemoDirectory(const std::string& dir);
