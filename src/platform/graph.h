#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core.h"

// BGI constants, with their published values.
constexpr int VGA = 9;
constexpr int VGAHi = 2;
constexpr int grOk = 0;
constexpr int grNotDetected = -2;
constexpr int grError = -11;

constexpr int DefaultFont = 0;
constexpr int HorizDir = 0;
constexpr int LeftText = 0, CenterText = 1, RightText = 2;
constexpr int BottomText = 0, TopText = 2;

constexpr int SolidLn = 0;
constexpr int NormWidth = 1, ThickWidth = 3;
constexpr int EmptyFill = 0, SolidFill = 1;
constexpr bool ClipOn = true, ClipOff = false;

struct TextSettingsType {
  int Font = DefaultFont, Direction = HorizDir, CharSize = 1;
  int Horiz = LeftText, Vert = TopText;
};

struct ViewPortType {
  int x1 = 0, y1 = 0, x2 = 639, y2 = 479;
  bool Clip = true;
};

// The BGI graphics operations on the VGA framebuffer, 640 x 480 in 16 colours.
// Coordinates are relative to the viewport; drawing is clipped to it when clipping is on and
// always to the screen.
class Graph {
public:
  explicit Graph(PlatformCore& core);

  // The driver is built in; registering it always succeeds (returns the driver number).
  int RegisterBGIDriver();
  // Opens the window. `driver` must be VGA and `mode` VGAHi; GraphResult reports the outcome.
  void InitGraph(int& driver, int& mode, std::string_view driverPath);
  // The result of the last graphics operation that sets one; reading it resets it to grOk.
  int GraphResult();
  void CloseGraph();
  bool GraphOpen() const;

  void SetRGBPalette(int n, int r, int g, int b);
  void SetBkColor(int color);
  int GetBkColor() const;
  void SetColor(int color);
  int GetColor() const;
  void SetTextStyle(int font, int direction, int size);
  void SetTextJustify(int horiz, int vert);
  void GetTextSettings(TextSettingsType& settings) const;
  void OutTextXY(int x, int y, std::string_view text);
  void Line(int x1, int y1, int x2, int y2);
  void Rectangle(int x1, int y1, int x2, int y2);
  void SetLineStyle(int style, unsigned pattern, int thickness);
  void SetFillStyle(int pattern, int color);
  void FloodFill(int x, int y, int border);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Ellipse(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius);
  void PutPixel(int x, int y, int color);
  int GetPixel(int x, int y) const;
  void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
  void GetViewSettings(ViewPortType& viewport) const;
  void ClearViewPort();
  void ClearDevice();
  int GetMaxX() const { return Framebuffer::Width - 1; }
  int GetMaxY() const { return Framebuffer::Height - 1; }

private:
  PlatformCore& core_;
  // (further state by value: colour, viewport, text, line and fill settings, current point,
  // the flood fill's work areas allocated once here)
};
