#include "program.h"

#include "widgets/screen_input.h"
#include "widgets/waits.h"

bool TProgram::AskSaveChanges() { return AskQuestion("Save " + Store.CaptainName() + "?"); }

// One line stands on the dialog's middle; two share it, a line apart.
bool TProgram::AskQuestion(std::string_view first, std::string_view second,
                           std::string_view third) {
  P.HideMouse();
  TitlePanel.Erase();
  DialogPanel.Draw();
  YesButton.Draw();
  NoButton.Draw();
  P.SetColor(14);
  P.SetTextJustify(CenterText, CenterText);
  if (second.empty()) {
    P.OutTextXY(548, 140, first);
  } else if (third.empty()) {
    P.OutTextXY(548, 133, first);
    P.OutTextXY(548, 145, second);
  } else {
    P.OutTextXY(548, 128, first);
    P.OutTextXY(548, 138, second);
    P.OutTextXY(548, 148, third);
  }
  P.SetTextJustify(LeftText, CenterText);
  P.ShowMouse();

  enum Answer { Waiting, Yes, No } answer = Waiting;
  const ButtonAction<Answer> pressed[] = {{YesButton, Yes}, {NoButton, No}};
  TEvent& event = Input.MouseEvent;
  while (answer == Waiting) {
    AwaitPass(P);
    // A close of the window while the question stands is not a request to leave.
    P.ForgetQuit();
    P.GetMouseEvent(event);
    // Each answer animates its button when it is given; a key in the same pass answers again.
    if (event.What == evMouseDown) {
      const int x = event.Where.X * 8 + 4, y = event.Where.Y * 8 + 4;
      answer = PressedAction(pressed, x, y, answer);
      if (answer != Waiting) (answer == Yes ? YesButton : NoButton).Press();
    }
    if (uint8_t key; ReadPassKey(P, Input, key) && !Input.ExtendedKey) {
      if (UpCase(key) == 'Y') {
        YesButton.Press();
        answer = Yes;
      } else if (UpCase(key) == 'N') {
        NoButton.Press();
        answer = No;
      }
    }
  }

  P.HideMouse();
  DialogPanel.Erase();
  DrawTitleBox();
  P.ShowMouse();
  return answer == Yes;
}
