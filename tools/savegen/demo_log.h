#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The captain's logs of the demo games: dated entries through the years, every event code,
// parameters that name the game's own towns, the nations, ships, titles and relatives.

using LogEntryBytes = std::array<uint8_t, 8>;

// The number of entries in the log of demo game `n`: from a handful to close to 300.
int DemoLogLength(int n);

// The log of demo game `n`, DemoLogLength(n) entries that name towns 0 to `townCount` - 1;
// `seed` fills the bytes the editor does not read.
std::vector<LogEntryBytes> DemoLog(int n, int townCount, uint32_t seed);
