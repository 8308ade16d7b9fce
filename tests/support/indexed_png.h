#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A picture of colour numbers (0..15), kept as a palette PNG whose indexes are the numbers
// themselves, so a viewer shows it in colour and a test reads back the very values.
struct IndexedPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> values; // row by row
  uint8_t At(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
};

using PngPalette = std::array<std::array<uint8_t, 3>, 16>;

// False when the file cannot be written.
bool WriteIndexedPng(const std::string& path, const IndexedPicture& picture,
                     const PngPalette& palette);
// False (and `picture` empty) when the file is missing or not a palette PNG of 16 colours or
// fewer.
bool ReadIndexedPng(const std::string& path, IndexedPicture& picture);
