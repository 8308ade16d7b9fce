/*
 * Draws a button as a filled face with rings numbered outwards from it. Init must come first,
 * since it stores the platform that all drawing goes through. Draw paints face, bevel, caption and
 * frame; Press repaints only the bevel rings and leaves the rest as Draw left it.
 */
#include "button.h"

#include <charconv>

#include "platform/pascal_string.h"
#include "waits.h"

// Resets the colours to the defaults, so a caller's own SetColors must come after it.
void TButton::Init(Platform& platform, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                   int16_t bevel, std::string_view caption) {
  P = &platform;
  X1 = x1, Y1 = y1, X2 = x2, Y2 = y2;
  Bevel = bevel;
  AssignMax(Caption, caption, 255);
  SetColors(7, 15, 8, 1, 0, 0);
}

void TButton::SetColors(uint8_t face, uint8_t light, uint8_t shadow, uint8_t fill, uint8_t caption,
                        uint8_t back) {
  FaceColor = face, LightColor = light, ShadowColor = shadow;
  FillColor = fill, CaptionColor = caption, BackColor = back;
}

// The shaded sides first, then the lit ones, so the top-right and bottom-left corners take
// the colour drawn second.
void TButton::RaisedRing(int i) {
  P->SetColor(ShadowColor);
  P->Line(X2 + i, Y1 - i, X2 + i, Y2 + i);
  P->Line(X1 - i, Y2 + i, X2 + i, Y2 + i);
  P->SetColor(LightColor);
  P->Line(X1 - i, Y1 - i, X2 + i, Y1 - i);
  P->Line(X1 - i, Y1 - i, X1 - i, Y2 + i);
}

// RaisedRing's four lines with the colours swapped; the top-right and bottom-left corners still
// end in LightColor.
void TButton::SunkenRing(int i) {
  P->SetColor(ShadowColor);
  P->Line(X1 - i, Y1 - i, X2 + i, Y1 - i);
  P->Line(X1 - i, Y1 - i, X1 - i, Y2 + i);
  P->SetColor(LightColor);
  P->Line(X2 + i, Y1 - i, X2 + i, Y2 + i);
  P->Line(X1 - i, Y2 + i, X2 + i, Y2 + i);
}

void TButton::FrameRing(int i) { P->Rectangle(X1 - i, Y1 - i, X2 + i, Y2 + i); }

void TButton::FillFace(uint8_t color) {
  P->SetColor(color);
  // The outline takes the fill's own colour because the flood fill stops at that colour.
  P->Rectangle(X1, Y1, X2, Y2);
  P->SetFillStyle(SolidFill, color);
  P->FloodFill(X1 + 1, Y1 + 1, color);
}

int HotLetter(std::string_view caption, size_t& slash) {
  slash = caption.rfind('/');
  if (slash == std::string_view::npos) return 0;
  std::string_view number = caption.substr(slash + 1);
  while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
  int value = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // The number must reach the end of the caption: "LOG/2x" has no hot letter, and Draw then shows
  // it whole.
  if (error != std::errc() || end != number.data() + number.size()) return 0;
  return value;
}

void TButton::Draw() {
  FillFace(FaceColor);
  for (int i = 1; i <= Bevel; ++i) RaisedRing(i);
  if (!Caption.empty()) {
    P->SetColor(CaptionColor);
    size_t slash = 0;
    int hot = HotLetter(Caption, slash);
    TextSettingsType saved;
    P->GetTextSettings(saved);
    P->SetTextJustify(CenterText, CenterText);
    int cx = (X1 + X2) / 2, cy = (Y1 + Y2) / 2;
    std::string_view text = Caption;
    if (hot > 0) {
      text = text.substr(0, slash);
      // For "LOG/2" the text starts at cx - 12 and its second letter at cx - 4, so the underline
      // runs from cx - 3 to cx + 3.
      int left = cx - 4 * static_cast<int>(text.size()) + 8 * (hot - 1);
      P->Line(left + 1, cy + 5, left + 7, cy + 5);
    }
    P->OutTextXY(cx, cy + 1, text);
    P->SetTextJustify(saved.Horiz, saved.Vert);
  }
  P->SetColor(BackColor);
  FrameRing(Bevel + 1);
  FrameRing(Bevel + 2);
}

// Covers face and bevel only; Draw has already put the two frame rings in BackColor.
void TButton::Erase() {
  P->SetColor(BackColor);
  for (int y = Y1 - Bevel; y <= Y2 + Bevel; ++y) P->Line(X1 - Bevel, y, X2 + Bevel, y);
}

void TButton::Press() {
  if (P->MouseEvents()) P->HideMouse();
  for (int i = 1; i <= Bevel; ++i) SunkenRing(i);
  Pause(*P, 200);
  for (int i = 1; i <= Bevel; ++i) RaisedRing(i);
  if (P->MouseEvents()) P->ShowMouse();
  Pause(*P, 200);
}
