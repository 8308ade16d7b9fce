/*
 * Puts a yes-or-no question where the title box stands and keeps control in its own loop until a
 * button or the Y or N key answers it. Other keys, Esc included, are read and dropped. The result
 * only reports the choice: saving is left to the caller.
 */
#include "game_store.h"

#include "widgets/waits.h"

bool TGameStore::AskSaveChanges() { return AskQuestion("Save " + CaptainName() + "?"); }

// One line stands on the dialog's middle; two share it, a line apart.
bool TGameStore::AskQuestion(std::string_view first, std::string_view second) {
  P->HideMouse();
  W.TitlePanel->Erase();
  W.DialogPanel->Draw();
  W.YesButton->Draw();
  W.NoButton->Draw();
  P->SetColor(14);
  P->SetTextJustify(CenterText, CenterText);
  if (second.empty()) {
    P->OutTextXY(548, 140, first);
  } else {
    P->OutTextXY(548, 133, first);
    P->OutTextXY(548, 145, second);
  }
  P->SetTextJustify(LeftText, CenterText);
  P->ShowMouse();

  enum { Waiting, Yes, No } answer = Waiting;
  TEvent& event = Input->MouseEvent;
  while (answer == Waiting) {
    AwaitPass(*P);
    // A close of the window while the question stands is not a request to leave.
    P->ForgetQuit();
    P->GetMouseEvent(event);
    if (event.What == evMouseDown) {
      // Turns a mouse cell into the pixel at its middle, which the buttons are tested against:
      // cell 10 gives 84.
      int x = event.Where.X * 8 + 4, y = event.Where.Y * 8 + 4;
      if (W.YesButton->Contains(x, y)) {
        W.YesButton->Press();
        answer = Yes;
      }
      if (W.NoButton->Contains(x, y)) {
        W.NoButton->Press();
        answer = No;
      }
    }
    if (P->KeyPressed()) {
      uint8_t key = P->ReadKey();
      Input->ExtendedKey = key == 0;
      // An extended key arrives as 0 and then a second byte, which must be read here or the next
      // pass would take it for a typed letter.
      if (key == 0) {
        P->ReadKey();
      } else if (UpCase(key) == 'Y') {
        W.YesButton->Press();
        answer = Yes;
      } else if (UpCase(key) == 'N') {
        W.NoButton->Press();
        answer = No;
      }
    }
  }

  P->HideMouse();
  W.DialogPanel->Erase();
  W.DrawTitleBox();
  P->ShowMouse();
  return answer == Yes;
}
