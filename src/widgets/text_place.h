#pragma once

#include <string>

// Where a text of 8-pixel characters starts when centred on column cx, or right-aligned
// against column rx.
inline int Centred(int cx, const std::string& text) {
  return cx - 4 * static_cast<int>(text.size());
}
inline int RightAligned(int rx, const std::string& text) {
  return rx - 8 * static_cast<int>(text.size());
}
