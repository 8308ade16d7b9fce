#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "store/game_store.h"

// A saved game read for the command line, through the same store and file layer as LOAD.
struct GameFile {
  std::string Name; // as given on the command line
  TGameStore Store;
  // What a damaged save's counts point at past the end of the file, one line each.
  std::vector<std::string> Cuts;
};

// Reads `name` as a saved game into `game`: false with a one-line reason (a missing file, a
// directory, a FIFO, a file that is not a save, one larger than any save), the store then
// holding no game.
bool ReadGameFile(Platform& p, const std::string& name, GameFile& game, std::string& reason);
// The same from the bytes of standard input, named so.
bool ReadGameBytes(Platform& p, std::string_view bytes, GameFile& game, std::string& reason);
