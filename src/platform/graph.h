#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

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
  void ResetState();
  // Absolute screen coordinates from here on, clipped to the clip rectangle.
  bool Visible(int64_t x, int64_t y) const;
  void FillBlock(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t value);
  void DrawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  void DrawSegment(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  void DrawEllipse(int64_t cx, int64_t cy, int start, int end, int xr, int yr);

  PlatformCore& core_;
  int result_ = grOk;
  int color_ = 15;
  int bkColor_ = 0;
  ViewPortType view_;
  int clipX1_ = 0, clipY1_ = 0, clipX2_ = 639, clipY2_ = 479;
  TextSettingsType text_;
  int lineThickness_ = NormWidth;
  uint8_t fillValue_ = 15;
  int cpX_ = 0, cpY_ = 0;
  // The flood fill's work areas: a bit per pixel for the pixels visited (cleared again over
  // the rows each fill reached) and a stack that holds every pixel at most once, zeroed by the
  // kernel on first touch, so that only the pages the fills reach take memory.
  struct Free {
    void operator()(void* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], Free> visited_;
  std::unique_ptr<int32_t[], Free> fillStack_;
};
