/*
 * Draws a framed box as nested rings around a face, and blanks the same area again.
 */
#include "panel.h"

void TPanel::Init(Platform& platform, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t bevel,
                  int16_t gap, std::string_view caption) {
  TButton::Init(platform, x1, y1, x2, y2, bevel, caption);
  Gap = gap;
}

void TPanel::Draw() {
  for (int i = 1; i <= Bevel; ++i) SunkenRing(i);
  P->SetColor(FaceColor);
  // The ranges join without overlap: with Bevel 2 and Gap 3, rings 1-2 are sunken, 3-5 flat, 6-7
  // raised and 8-9 BackColor.
  for (int i = Bevel + 1; i <= Bevel + Gap; ++i) FrameRing(i);
  for (int i = Bevel + Gap + 1; i <= 2 * Bevel + Gap; ++i) RaisedRing(i);
  P->SetColor(BackColor);
  FrameRing(2 * Bevel + Gap + 1);
  FrameRing(2 * Bevel + Gap + 2);
  FillFace(FillColor);
  if (!Caption.empty()) {
    P->SetColor(CaptionColor);
    TextSettingsType saved;
    P->GetTextSettings(saved);
    P->SetTextJustify(CenterText, CenterText);
    P->OutTextXY((X1 + X2) / 2, (Y1 + Y2) / 2 + 1, Caption);
    P->SetTextJustify(saved.Horiz, saved.Vert);
  }
}

void TPanel::Erase() {
  // The two outermost rings are left out, being in BackColor already.
  int m = 2 * Bevel + Gap;
  P->SetViewPort(X1 - m, Y1 - m, X2 + m, Y2 + m, ClipOn);
  int back = P->GetBkColor();
  // ClearViewPort fills with the background colour, so BackColor is set just for that call.
  P->SetBkColor(BackColor);
  P->ClearViewPort();
  P->SetBkColor(back);
  P->SetViewPort(0, 0, P->GetMaxX(), P->GetMaxY(), ClipOn);
}

void TPanel::ClearFace(int dx, int dy) {
  P->SetColor(FillColor);
  for (int y = Y1 + dy; y <= Y2 - dy; ++y) P->Line(X1 + dx, y, X2 - dx, y);
}
