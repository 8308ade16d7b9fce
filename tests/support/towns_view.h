#pragma once

#include <string>

#include "graphics_session.h"
#include "savegen/save_builder.h"

// What the towns screen shows, read back from the screen, and games with town tables made for
// it.

// The pixel centre of mouse cell `cell`, and the cell row of list row `j`.
inline int CellCentre(int cell) { return 8 * cell + 4; }
inline int ListCellRow(int j) { return 6 + 2 * j; }
inline int ListRowY(int j) { return 52 + 16 * j; }

// True when the pixels of `color` in the cells of `text` drawn at (x, y) are exactly those the
// text alone would give.
inline bool ShowsText(const Framebuffer& screen, int x, int y, const std::string& text,
                      uint8_t color) {
  GraphicsSession alone;
  alone.p.SetTextJustify(LeftText, CenterText);
  alone.p.SetColor(color);
  alone.p.OutTextXY(x, y, text);
  for (int py = y - 4; py <= y + 3; ++py)
    for (int px = x; px < x + 8 * static_cast<int>(text.size()); ++px)
      if ((alone.At(px, py) == color) != (screen.Get(px, py) == color)) return false;
  return true;
}

// The number of pixels in the rectangle (inclusive) that show neither the background (colour
// 0, shown blue) nor the blue of an erased row (colour 1).
inline int Drawn(const Framebuffer& screen, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += screen.Get(x, y) > 1;
  return n;
}

// A game whose town-count byte is `townCount`, with that many towns and one more, named
// "Town 0", "Town 1" and so on, behind a log of `logCount` entries.
inline GameSpec TownsGame(int townCount, int logCount = 0) {
  GameSpec g;
  g.captain = "Towns";
  g.description = "Towns of a test";
  g.size = 7000;
  g.seed = 77;
  g.log.resize(logCount);
  g.towns.resize(townCount + 1);
  for (int t = 0; t <= townCount; ++t) g.towns[t].name = "Town " + std::to_string(t);
  return g;
}
