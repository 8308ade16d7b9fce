/*
 * Builds a game's save bytes and writes them under a numbered slot's name.
 */
#pragma once

#include <string>

#include "game_dir.h"
#include "small_game.h"

inline std::string SlotName(int n) { return "PIRATES" + std::to_string(n) + ".SAV"; }

inline void WriteSlot(const GameDir& dir, int n, const GameSpec& game) {
  dir.Write(SlotName(n), BuildSave(game));
}
