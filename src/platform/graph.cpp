#include "graph.h"

#include <new>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "graphics/font.h"

namespace {

constexpr int grInvalidMode = -10;
constexpr int Detect = 0;
constexpr int Width = Framebuffer::Width;
constexpr int Height = Framebuffer::Height;

// Coordinates far beyond the screen are pulled in to this distance, which keeps the line
// arithmetic exact in 64 bits; radii likewise for the ellipse.
constexpr int64_t CoordinateLimit = int64_t{1} << 30;
constexpr int MaxRadius = 16383;
constexpr int MaxCharSize = 100;

int64_t Place(int origin, int v) {
  return std::clamp(int64_t{origin} + v, -CoordinateLimit, CoordinateLimit);
}

} // namespace

Graph::Graph(PlatformCore& core)
    : core_(core), visited_(static_cast<uint8_t*>(std::calloc(Width * Height / 8, 1))),
      fillStack_(static_cast<int32_t*>(std::calloc(Width * Height, sizeof(int32_t)))) {
  if (!visited_ || !fillStack_) throw std::bad_alloc();
}

void Graph::ResetState() {
  color_ = 15;
  bkColor_ = 0;
  view_ = ViewPortType{};
  clipX1_ = 0, clipY1_ = 0, clipX2_ = Width - 1, clipY2_ = Height - 1;
  text_ = TextSettingsType{};
  lineThickness_ = NormWidth;
  fillValue_ = 15;
  cpX_ = 0, cpY_ = 0;
}

int Graph::RegisterBGIDriver() { return VGA; }

void Graph::InitGraph(int& driver, int& mode, std::string_view) {
  if (driver == Detect) {
    driver = VGA;
    mode = VGAHi;
  }
  if (driver != VGA || mode != VGAHi) {
    result_ = driver = grInvalidMode;
    return;
  }
  int opened = core_.windowOpen ? 0 : core_.host.OpenWindow();
  if (opened != 0) {
    result_ = driver = opened;
    return;
  }
  core_.windowOpen = true;
  core_.screen.ResetPalette();
  core_.screen.Fill(0);
  ResetState();
  result_ = grOk;
}

int Graph::GraphResult() {
  int result = result_;
  result_ = grOk;
  return result;
}

void Graph::CloseGraph() {
  if (!core_.windowOpen) return;
  core_.host.CloseWindow();
  core_.windowOpen = false;
}

bool Graph::GraphOpen() const { return core_.windowOpen; }

void Graph::SetRGBPalette(int n, int r, int g, int b) {
  if (n < 0 || n > 255) {
    result_ = grError;
    return;
  }
  core_.screen.SetDac(n, {static_cast<uint8_t>(r & 63), static_cast<uint8_t>(g & 63),
                          static_cast<uint8_t>(b & 63)});
}

// Register 0 takes the register of colour c; colour 0 itself stands for the black it had.
void Graph::SetBkColor(int color) {
  bkColor_ = color & 15;
  core_.screen.SetRegister(0, bkColor_ == 0 ? 0 : core_.screen.Register(bkColor_));
}

int Graph::GetBkColor() const { return bkColor_; }
void Graph::SetColor(int color) { color_ = color & 15; }
int Graph::GetColor() const { return color_; }

// Only the built-in font, horizontally; any other font or direction is refused and the text
// stays in the default font.
void Graph::SetTextStyle(int font, int direction, int size) {
  if (font != DefaultFont || direction != HorizDir) result_ = grError;
  text_.CharSize = std::clamp(size, 1, MaxCharSize);
}

void Graph::SetTextJustify(int horiz, int vert) {
  if (horiz < LeftText || horiz > RightText || vert < BottomText || vert > TopText) {
    result_ = grError;
    return;
  }
  text_.Horiz = horiz;
  text_.Vert = vert;
}

void Graph::GetTextSettings(TextSettingsType& settings) const { settings = text_; }

void Graph::OutTextXY(int x, int y, std::string_view text) {
  const int64_t size = text_.CharSize, cell = FontCell * size;
  const int64_t width = cell * static_cast<int64_t>(text.size());
  int64_t left = Place(view_.x1, x), top = Place(view_.y1, y);
  if (text_.Horiz == CenterText) left -= width / 2;
  if (text_.Horiz == RightText) left -= width;
  if (text_.Vert == CenterText) top -= cell / 2;
  if (text_.Vert == BottomText) top -= cell;
  if (top > clipY2_ || top + cell <= clipY1_) return;
  const uint8_t value = static_cast<uint8_t>(color_);
  for (size_t i = 0; i < text.size(); ++i) {
    const int64_t cellLeft = left + static_cast<int64_t>(i) * cell;
    if (cellLeft > clipX2_) break;
    if (cellLeft + cell <= clipX1_) continue;
    const GlyphRows& glyph = FontGlyph(static_cast<uint8_t>(text[i]));
    for (int row = 0; row < FontCell; ++row) {
      const int64_t rowTop = top + row * size;
      for (int col = 0; col < FontCell; ++col) {
        if (!(glyph[row] & (0x80 >> col))) continue;
        const int64_t colLeft = cellLeft + col * size;
        FillBlock(colLeft, rowTop, colLeft + size - 1, rowTop + size - 1, value);
      }
    }
  }
}

void Graph::Line(int x1, int y1, int x2, int y2) {
  DrawLine(Place(view_.x1, x1), Place(view_.y1, y1), Place(view_.x1, x2), Place(view_.y1, y2));
}

void Graph::Rectangle(int x1, int y1, int x2, int y2) {
  Line(x1, y1, x2, y1);
  Line(x2, y1, x2, y2);
  Line(x1, y2, x2, y2);
  Line(x1, y1, x1, y2);
}

// Every line style is drawn solid; the program draws only solid lines.
void Graph::SetLineStyle(int style, unsigned, int thickness) {
  if (style < SolidLn || style > 4 || (thickness != NormWidth && thickness != ThickWidth)) {
    result_ = grError;
    return;
  }
  lineThickness_ = thickness;
}

// Patterns other than the empty one fill solid; the program fills only solid.
void Graph::SetFillStyle(int pattern, int color) {
  if (pattern < EmptyFill || pattern > 12) {
    result_ = grError;
    return;
  }
  fillValue_ = static_cast<uint8_t>(pattern == EmptyFill ? 0 : color & 15);
}

// A scanline fill. A pixel is open while it is inside the clip rectangle, not of the border
// colour and not yet visited; a pixel is marked visited when it is pushed, so the stack never
// holds more than the screen.
void Graph::FloodFill(int x, int y, int border) {
  const int64_t seedX = Place(view_.x1, x), seedY = Place(view_.y1, y);
  if (!Visible(seedX, seedY)) return;
  const uint8_t* pixels = core_.screen.Pixels();
  const uint8_t edge = static_cast<uint8_t>(border & 15);
  const int32_t seed = static_cast<int32_t>(seedY * Width + seedX);
  if (pixels[seed] == edge) return;
  uint8_t* visited = visited_.get();
  int firstRow = static_cast<int>(seedY), lastRow = firstRow;
  auto open = [&](int32_t i) { return !(visited[i >> 3] & (1 << (i & 7))) && pixels[i] != edge; };
  auto visit = [&](int32_t i) { visited[i >> 3] |= static_cast<uint8_t>(1 << (i & 7)); };

  size_t top = 0;
  visit(seed);
  fillStack_[top++] = seed;
  while (top > 0) {
    const int32_t at = fillStack_[--top];
    const int row = at / Width, col = at % Width;
    int left = col, right = col;
    while (left > clipX1_ && open(at - (col - left) - 1)) --left;
    while (right < clipX2_ && open(at + (right - col) + 1)) ++right;
    for (int c = left; c <= right; ++c) {
      visit(row * Width + c);
      core_.screen.Put(c, row, fillValue_);
    }
    for (int next : {row - 1, row + 1}) {
      if (next < clipY1_ || next > clipY2_) continue;
      bool inRun = false;
      for (int c = left; c <= right; ++c) {
        const int32_t i = next * Width + c;
        if (!open(i)) {
          inRun = false;
        } else if (!inRun) {
          inRun = true;
          visit(i);
          fillStack_[top++] = i;
          firstRow = std::min(firstRow, next);
          lastRow = std::max(lastRow, next);
        }
      }
    }
  }
  // Rows are whole bytes (640 bits): the next fill starts with nothing visited.
  std::fill(visited + firstRow * (Width / 8), visited + (lastRow + 1) * (Width / 8), uint8_t{0});
}

void Graph::MoveTo(int x, int y) { cpX_ = x, cpY_ = y; }

void Graph::LineTo(int x, int y) {
  Line(cpX_, cpY_, x, y);
  MoveTo(x, y);
}

void Graph::Ellipse(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius) {
  const int xr = static_cast<int>(std::min<int64_t>(std::llabs(xRadius), MaxRadius));
  const int yr = static_cast<int>(std::min<int64_t>(std::llabs(yRadius), MaxRadius));
  DrawEllipse(Place(view_.x1, x), Place(view_.y1, y), startAngle, endAngle, xr, yr);
}

void Graph::PutPixel(int x, int y, int color) {
  const int64_t px = Place(view_.x1, x), py = Place(view_.y1, y);
  if (Visible(px, py))
    core_.screen.Put(static_cast<int>(px), static_cast<int>(py), static_cast<uint8_t>(color));
}

int Graph::GetPixel(int x, int y) const {
  const int64_t px = Place(view_.x1, x), py = Place(view_.y1, y);
  if (!Visible(px, py)) return 0;
  return core_.screen.Get(static_cast<int>(px), static_cast<int>(py));
}

void Graph::SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  if (x1 < 0 || y1 < 0 || x2 >= Width || y2 >= Height || x1 > x2 || y1 > y2) {
    result_ = grError;
    return;
  }
  view_ = {x1, y1, x2, y2, clip};
  if (clip) {
    clipX1_ = x1, clipY1_ = y1, clipX2_ = x2, clipY2_ = y2;
  } else {
    clipX1_ = 0, clipY1_ = 0, clipX2_ = Width - 1, clipY2_ = Height - 1;
  }
  cpX_ = 0, cpY_ = 0;
}

void Graph::GetViewSettings(ViewPortType& viewport) const { viewport = view_; }

void Graph::ClearViewPort() {
  if (view_.x1 == 0 && view_.y1 == 0 && view_.x2 == Width - 1 && view_.y2 == Height - 1)
    core_.screen.Fill(0);
  else
    FillBlock(view_.x1, view_.y1, view_.x2, view_.y2, 0);
  cpX_ = 0, cpY_ = 0;
}

void Graph::ClearDevice() {
  core_.screen.Fill(0);
  cpX_ = 0, cpY_ = 0;
}

bool Graph::Visible(int64_t x, int64_t y) const {
  return x >= clipX1_ && x <= clipX2_ && y >= clipY1_ && y <= clipY2_;
}

void Graph::FillBlock(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t value) {
  const int left = static_cast<int>(std::max<int64_t>(x1, clipX1_));
  const int right = static_cast<int>(std::min<int64_t>(x2, clipX2_));
  const int top = static_cast<int>(std::max<int64_t>(y1, clipY1_));
  const int bottom = static_cast<int>(std::min<int64_t>(y2, clipY2_));
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) core_.screen.Put(x, y, value);
}

// A thick line is three copies side by side across its major axis, the ends not extended.
void Graph::DrawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (lineThickness_ != ThickWidth) {
    DrawSegment(x1, y1, x2, y2);
    return;
  }
  const bool steep = std::llabs(y2 - y1) > std::llabs(x2 - x1);
  for (int offset = -1; offset <= 1; ++offset) {
    if (steep)
      DrawSegment(x1 + offset, y1, x2 + offset, y2);
    else
      DrawSegment(x1, y1 + offset, x2, y2 + offset);
  }
}

// Bresenham's pixels: one per step along the major axis, the minor offset rounded to nearest
// (halves away from the lower end). Walking always from the lower end of the major axis makes a
// line the same in both directions; only the steps inside the clip rectangle are walked.
void Graph::DrawSegment(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const bool steep = std::llabs(y2 - y1) > std::llabs(x2 - x1);
  int64_t a1 = steep ? y1 : x1, b1 = steep ? x1 : y1;
  int64_t a2 = steep ? y2 : x2, b2 = steep ? x2 : y2;
  if (a1 > a2) std::swap(a1, a2), std::swap(b1, b2);
  const int64_t aLow = steep ? clipY1_ : clipX1_, aHigh = steep ? clipY2_ : clipX2_;
  const int64_t bLow = steep ? clipX1_ : clipY1_, bHigh = steep ? clipX2_ : clipY2_;
  const int64_t major = a2 - a1, minor = std::llabs(b2 - b1), step = b2 < b1 ? -1 : 1;
  const int64_t first = std::max<int64_t>(0, aLow - a1), last = std::min(major, aHigh - a1);
  if (first > last) return;
  const int64_t denominator = 2 * std::max<int64_t>(major, 1);
  int64_t offset = (2 * first * minor + major) / denominator;
  int64_t rest = (2 * first * minor + major) % denominator;
  const uint8_t value = static_cast<uint8_t>(color_);
  for (int64_t i = first; i <= last; ++i) {
    const int64_t b = b1 + step * offset;
    if (b >= bLow && b <= bHigh) {
      const int a = static_cast<int>(a1 + i), bi = static_cast<int>(b);
      if (steep)
        core_.screen.Put(bi, a, value);
      else
        core_.screen.Put(a, bi, value);
    }
    rest += 2 * minor;
    if (rest >= denominator) rest -= denominator, ++offset;
  }
}

// The midpoint algorithm traces one quadrant from (0, yr) to (xr, 0), stepping x while the
// curve is flatter than 45 degrees and y after; the other quadrants are mirrors. Where the two
// regions meet, a corner pixel whose neighbours touch diagonally is dropped, so the outline is
// one pixel thin and 8-connected. A partial arc keeps the pixels whose angle, measured as the
// ellipse's parameter (counter-clockwise from 3 o'clock), lies from start to end.
void Graph::DrawEllipse(int64_t cx, int64_t cy, int start, int end, int xr, int yr) {
  const bool full = std::llabs(int64_t{end} - start) >= 360;
  const double from = std::fmod(std::fmod(start, 360.0) + 360.0, 360.0);
  const double to = std::fmod(std::fmod(end, 360.0) + 360.0, 360.0);
  const double xScale = std::max(xr, 1), yScale = std::max(yr, 1);
  const uint8_t value = static_cast<uint8_t>(color_);
  auto onArc = [&](int64_t dx, int64_t dy) {
    if (full) return true;
    double angle = std::atan2(-dy * xScale, dx * yScale) * (180.0 / std::numbers::pi);
    if (angle < 0) angle += 360.0;
    return from <= to ? angle >= from && angle <= to : angle >= from || angle <= to;
  };
  auto plot = [&](int64_t x, int64_t y) {
    for (int64_t dx : {x, -x})
      for (int64_t dy : {y, -y})
        if (onArc(dx, dy) && Visible(cx + dx, cy + dy))
          core_.screen.Put(static_cast<int>(cx + dx), static_cast<int>(cy + dy), value);
  };
  // The last two points traced are held back until the next one shows whether the newer of
  // them is a corner to drop.
  int64_t olderX = 0, olderY = 0, newerX = 0, newerY = 0;
  int held = 0;
  auto trace = [&](int64_t x, int64_t y) {
    if (held == 2 && std::llabs(x - olderX) <= 1 && std::llabs(y - olderY) <= 1) {
      newerX = x, newerY = y;
      return;
    }
    if (held == 2) plot(olderX, olderY);
    olderX = newerX, olderY = newerY, newerX = x, newerY = y;
    held = std::min(held + 1, 2);
  };

  const int64_t a2 = int64_t{xr} * xr, b2 = int64_t{yr} * yr;
  int64_t x = 0, y = yr;
  // Four times F at the midpoint (x + 1, y - 1/2), F = b2 x^2 + a2 y^2 - a2 b2.
  int64_t d = 4 * b2 - 4 * a2 * yr + a2;
  while (b2 * x < a2 * y) {
    trace(x, y);
    if (d >= 0) --y, d -= 8 * a2 * y;
    ++x;
    d += 4 * b2 * (2 * x + 1);
  }
  // Four times F at the midpoint (x + 1/2, y - 1).
  d = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
  while (y > 0) {
    trace(x, y);
    if (d <= 0) ++x, d += 8 * b2 * x;
    --y;
    d += 4 * a2 * (1 - 2 * y);
  }
  // A flat ellipse reaches y = 0 before x = xr: its ends run along the axis.
  for (; x <= xr; ++x) trace(x, 0);
  if (held == 2) plot(olderX, olderY);
  plot(newerX, newerY);
}
