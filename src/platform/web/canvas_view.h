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

// Browsers refuse cursor images larger than 128 pixels: the sprite's largest whole scale.
constexpr int LargestCursorScale = 7;

// The pointer sprite's scale for a canvas `cssWidth` CSS pixels wide on a screen of
// `devicePixelRatio` device pixels per CSS pixel: device pixels per framebuffer pixel,
// rounded, from 1 to LargestCursorScale.
int CursorScale(double cssWidth, double devicePixelRatio);

// The pointer sprite `scale` times as large, RGBA bytes row by row; the tip is its top-left
// corner, the hot spot.
std::vector<uint8_t> CursorPixels(int scale);
