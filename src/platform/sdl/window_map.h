#pragma once

// Where the 640 x 480 picture sits in the window, and how window points map to its pixels.
// Plain integers only, so the mapping is table-tested without a window.

struct PictureRect {
  int x = 0, y = 0, w = 0, h = 0; // in drawable (physical) pixels
};

// The picture's place in a drawable of `drawableW` x `drawableH` pixels: the largest
// whole-number scale that fits, centred, with black borders; when not even 1x fits, the
// largest scale that fits, keeping the 4:3 shape.
PictureRect FitPicture(int drawableW, int drawableH);

// The first window's scale: the largest whole multiple of 640 x 480 that fits the usable area
// of the display together with the window's decorations; at least 1.
int FirstWindowScale(int usableW, int usableH, int decorationW, int decorationH);

// What the mapping needs: the last draw rectangle, and the window's size in the units of the
// mouse events next to its drawable size (they differ on high-DPI screens).
struct WindowView {
  PictureRect picture;
  int windowW = 0, windowH = 0;
  int drawableW = 0, drawableH = 0;
};

struct FramebufferPoint {
  int x = 0, y = 0;    // clamped to the screen
  bool inside = false; // the window point lies on the picture, not on its border
};

// The framebuffer pixel under window point (wx, wy).
FramebufferPoint WindowToFramebuffer(const WindowView& view, int wx, int wy);

struct WindowPoint {
  int x = 0, y = 0;
};

// The window point over the centre of framebuffer pixel (x, y); maps back to (x, y) at any
// scale of 1x or more.
WindowPoint FramebufferToWindow(const WindowView& view, int x, int y);
