#pragma once

#include <string>

#include "savegen/save_builder.h"

// A small game of our own for the tests: captain `captain`, `size` bytes.
inline GameSpec SmallGame(const std::string& captain, int size = 7000, uint32_t seed = 1) {
  GameSpec g;
  g.captain = captain;
  g.description = "Test game of " + captain;
  g.size = size;
  g.seed = seed;
  g.towns.resize(3);
  for (size_t t = 0; t < g.towns.size(); ++t) g.towns[t].name = "Town " + std::to_string(t);
  return g;
}
