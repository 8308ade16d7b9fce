/*
 * Draws the main screen whole, scanning the slots afresh; the title box can also be redrawn alone,
 * as after a question that covered it.
 */
#include "program.h"

void TProgram::DrawMainScreen() {
  P.HideMouse();
  PathPanel.Draw();
  CaptainPanel.Draw();
  SlotPanel.Draw();
  for (TButton* b : {&PathButton, &AlterButton, &TownsButton, &MapButton, &LogButton, &FameButton,
                     &LoadButton, &SaveButton, &ExitButton})
    b->Draw();
  ShowPath(136, 29);
  ListSlots(true);
  DrawTitleBox();
  P.ShowMouse();
}

void TProgram::DrawTitleBox() {
  TitlePanel.Draw();
  P.SetColor(14);
  P.SetTextJustify(CenterText, CenterText);
  P.OutTextXY(528, 112, TitleText);
  Credits.PrintLine(5, 528, 128, 14);
  P.OutTextXY(528, 144, DateText);
  // The path and slot lines count on left-justified text.
  P.SetTextJustify(LeftText, CenterText);
}
