#pragma once

#include <string>

#include "framebuffer.h"

// Writes the screen as an RGB PNG, in the colours the palette shows, with the pointer drawn
// over it when `pointer` is given and visible. Returns false when the file cannot be written.
bool WritePng(const std::string& path, const Framebuffer& screen, const PointerState* pointer);
