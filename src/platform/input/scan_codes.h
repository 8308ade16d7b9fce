#pragma once

#include <cstdint>

// Scan codes of the extended keys, as the second ReadKey gives them.
namespace Scan {
constexpr uint8_t F1 = 59, F10 = 68, Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79,
                  Down = 80, PgDn = 81, Ins = 82, Del = 83;
}
