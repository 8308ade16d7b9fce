#pragma once

#include <cstdint>
#include <vector>

// Where the canvas sits on the page and how page points map to its pixels. Plain numbers only,
// so the mapping is tested without a browser.

struct CanvasPoint {
  int x = 0, y = 0; // framebuffer pixel, clamped to the screen
};

// The framebuffer pixel under a point given in CSS pixels from the canvas's top-left corner,
// for a canvas shown `cssWidth` x `cssHeight` CSS pixels large.
CanvasPoint CanvasToFramebuffer(double x, double y, double cssWidth, double cssHeight);

// How large the picture stands in a space `cssWidth` x `cssHeight` CSS pixels large on a
// screen of `devicePixelRatio`: the largest size that fits, in whole device pixels per game
// pixel where that loses at most WholeScaleSlack of the fitting size, else the fitting size
// itself. Below one device pixel per game pixel a pixelated picture drops whole columns of
// the font, so there the picture is smoothed instead.
struct CanvasFit {
  int deviceWidth = 0, deviceHeight = 0; // in device pixels, always 4:3
  double cssWidth = 0, cssHeight = 0;
  bool smooth = false; // fewer device pixels than game pixels
};
constexpr double WholeScaleSlack = 0.05;
CanvasFit FitCanvas(double cssWidth, double cssHeight, double devicePixelRatio);

// Browsers refuse cursor images larger than 128 pixels: the sprite's largest whole scale.
constexpr int LargestCursorScale = 7;

// The pointer sprite's scale for a canvas `cssWidth` CSS pixels wide on a screen of
// `devicePixelRatio` device pixels per CSS pixel: device pixels per framebuffer pixel,
// rounded, from 1 to LargestCursorScale.
int CursorScale(double cssWidth, double devicePixelRatio);

// The pointer sprite `scale` times as large, RGBA bytes row by row; the tip is its top-left
// corner, the hot spot.
std::vector<uint8_t> CursorPixels(int scale);
