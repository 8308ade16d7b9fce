#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics_session.h"
#include "indexed_png.h"
#include "savegen/save_builder.h"

// What the map screen must show, built pixel by pixel from the map's rules on a screen of its
// own, for tests that compare whole screens.

// The checked-in picture of the coast: the map viewport (80, 30)-(639, 479), 560 x 450,
// after the three polygons and three ellipses and their fills. Empty when it cannot be read.
const IndexedPicture& CoastReference();
std::string CoastReferencePath();
// The palette that the map screen shows (blue background, start-up's dark green).
PngPalette MapScreenPalette();

constexpr int MapLeft = 80, MapTop = 30, MapRight = 639, MapBottom = 479;

class MapModel {
public:
  MapModel();
  // The coast and every town, mark, rule and text of DrawMap for `game`, whose towns lie
  // inside the loaded bytes for the first `recordsInImage` records (all by default).
  void DrawMap(const GameSpec& game, int recordsInImage = 1 << 30);
  // The box of town t of `game`, drawn over what the model shows.
  void DrawBox(const GameSpec& game, int town);
  // A pixel in screen coordinates, clipped to the map viewport (the marks) or to the screen.
  void MapPixel(int x, int y, uint8_t colour);
  void Text(int x, int y, uint8_t colour, const std::string& text);

  uint8_t At(int x, int y) const { return session_.At(x, y); }

private:
  GraphicsSession session_;
};

struct ScreenArea {
  int x1 = 0, y1 = 0, x2 = 639, y2 = 479;
};

// The first differences between two screens inside `area`, as text; empty when they agree.
std::string ScreenDifferences(const Framebuffer& actual, const MapModel& expected,
                              ScreenArea area = {}, int limit = 12);
inline std::string ScreenDifferences(const GraphicsSession& actual, const MapModel& expected) {
  return ScreenDifferences(actual.host.Screen(), expected);
}
