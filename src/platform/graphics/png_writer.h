#pragma once

#include <cstdint>
#include <string>

#include "framebuffer.h"

// Writes the screen as an RGB PNG, in the colours the palette shows, with the pointer drawn
// over it when `pointer` is given and visible. Returns false when the file cannot be written.
bool WritePng(const std::string& path, const Framebuffer& screen, const PointerState* pointer);

// Writes `width` x `height` pixels of 8-bit red, green, blue and alpha, row by row.
bool WriteRgbaPng(const std::string& path, int width, int height, const uint8_t* rgba);
