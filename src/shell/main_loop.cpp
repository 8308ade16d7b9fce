/*
 * Runs the main screen: each pass of MainLoop waits, turns a mouse press, a key or a window close
 * into one command, and hands it to RunCommand. That opens the other screens, loads, saves or asks
 * for a path, and ends the loop through `leaving`. Screens that replace the main one end in
 * ReturnFromScreen, which redraws it whole.
 */
#include "program.h"

#include "fame/fame_screen.h"
#include "log/log_screen.h"
#include "map/map_screen.h"
#include "record/alter_screen.h"
#include "towns/towns_screen.h"
#include "widgets/waits.h"

namespace {

enum Command {
  None = 0,
  PathCommand = 1,
  LoadCommand,
  SaveCommand,
  AlterCommand,
  TownsCommand,
  MapCommand,
  LogCommand,
  FameCommand,
  SlotCommand,
  ExitCommand = 100
};

// Letters count in either case, and Esc (27) leaves like X. The ten digits share one command;
// MainLoop keeps which one it was in `slot`.
int CommandOfKey(uint8_t key) {
  switch (UpCase(key)) {
  case 'P': return PathCommand;
  case 'L': return LoadCommand;
  case 'S': return SaveCommand;
  case 'A': return AlterCommand;
  case 'T': return TownsCommand;
  case 'M': return MapCommand;
  case 'O': return LogCommand;
  case 'F': return FameCommand;
  case 'X':
  case 27: return ExitCommand;
  }
  return key >= '0' && key <= '9' ? SlotCommand : None;
}

} // namespace

void TProgram::MainLoop() {
  bool leaving = false;
  int slot = 0;
  DrawMainScreen();
  const ButtonAction<int> pressed[] = {
      {PathButton, PathCommand},   {LoadButton, LoadCommand},   {SaveButton, SaveCommand},
      {AlterButton, AlterCommand}, {TownsButton, TownsCommand}, {MapButton, MapCommand},
      {LogButton, LogCommand},     {FameButton, FameCommand},   {ExitButton, ExitCommand}};
  TEvent& event = Input.MouseEvent;
  while (!leaving) {
    AwaitPass(P);
    int command = None;
    P.GetMouseEvent(event);
    if (event.What == evMouseDown) {
      // The event counts in cells of 8 pixels, and the middle of the cell is tested: column 5
      // becomes x = 44.
      const int x = event.Where.X * 8 + 4, y = event.Where.Y * 8 + 4;
      // A press is tried on the slot list before the buttons. A double click on a used slot loads
      // inside ClickSlot, without a command.
      ClickSlot(x, y);
      command = PressedAction(pressed, x, y, command);
    }
    if (uint8_t key; ReadPassKey(P, Input, key)) {
      // An extended key's code could equal a letter's, so it never reaches CommandOfKey.
      if (Input.ExtendedKey) {
        if (key == Scan::F10) command = ExitCommand;
      } else if (int byKey = CommandOfKey(key); byKey != None) {
        command = byKey;
        if (byKey == SlotCommand) slot = key - '0';
      }
    }
    // A close of the window, from whichever screen it came back, leaves here.
    bool closing = P.QuitAsked();
    // Checked last, so a close overrides the pass's press or key. The request is forgotten here so
    // that it does not count again when a failed save keeps the loop running.
    if (closing) {
      P.ForgetQuit();
      command = ExitCommand;
    }
    if (command == ExitCommand) LeftByClose = closing;
    RunCommand(command, slot, leaving);
  }
}

// `pointerHidden` tells that the pointer is already hidden, as after the fame screen, so it is not
// hidden twice. The background returns to 0 because some screens run on 1.
void TProgram::ReturnFromScreen(bool pointerHidden) {
  if (!pointerHidden) P.HideMouse();
  P.ClearViewPort();
  P.SetBkColor(0);
  DrawMainScreen();
  ShowCaptain(32, 228);
  P.ShowMouse();
}

void TProgram::RunCommand(int command, int slot, bool& leaving) {
  switch (command) {
  case PathCommand:
    PathButton.Press();
    P.HideMouse();
    PathPanel.ClearFace(8, 7);
    // False after Esc, an empty entry or a refused directory: the old path is drawn again and the
    // slots stay as they are.
    if (AskPath()) {
      PathPanel.ClearFace(8, 7); // the real directory, not the typed text
      ShowPath(136, 29);
      CaptainPanel.ClearFace(8, 7);
      if (Store.IsLoaded()) ShowCaptain(32, 228);
      SlotPanel.ClearFace(16, 15);
      ListSlots(true);
    } else {
      PathPanel.ClearFace(8, 7);
      ShowPath(136, 29);
    }
    P.ShowMouse();
    break;
  case LoadCommand:
    if (Store.SelectedSlot() < 0) break;
    LoadButton.Press();
    LoadSequence();
    break;
  case SaveCommand:
    if (!Store.IsLoaded()) break;
    SaveButton.Press();
    SaveGame();
    SlotPanel.ClearFace(24, 15);
    ListSlots(true);
    break;
  case AlterCommand:
    if (!Store.IsLoaded()) break;
    P.HideMouse();
    AlterButton.Press();
    P.ClearViewPort();
    P.ShowMouse();
    Opening(EditingScreen::Alter);
    AlterScreen(P, Store, Input,
                {.Reset = ResetButton,
                 .Exit = ScreenExitButton,
                 .Step1 = Step1Button,
                 .Step10 = Step10Button,
                 .Step100 = Step100Button});
    ReturnFromScreen(false);
    break;
  case TownsCommand:
  case MapCommand:
  case LogCommand: {
    if (!Store.IsLoaded()) break;
    TButton& button = command == TownsCommand ? TownsButton
                      : command == MapCommand ? MapButton
                                              : LogButton;
    P.HideMouse();
    button.Press();
    P.ClearViewPort();
    P.SetBkColor(1);
    P.ShowMouse();
    if (command == TownsCommand) {
      Opening(EditingScreen::Towns);
      TownsScreen(P, Store, Input,
                  {.Exit = ScreenExitButton, .PgUp = PgUpButton, .PgDn = PgDnButton});
    } else if (command == MapCommand) {
      MapScreen(P, Store, Input, ScreenExitButton);
    } else {
      LogScreen(P, Store, Input,
                {.Exit = ScreenExitButton,
                 .PgUp = PgUpButton,
                 .PgDn = PgDnButton,
                 .Home = HomeButton,
                 .End = EndButton});
    }
    ReturnFromScreen(false);
    break;
  }
  case FameCommand:
    P.HideMouse();
    FameButton.Press();
    P.ClearViewPort();
    P.SetBkColor(1);
    FameScreen(P, Store, Input);
    ReturnFromScreen(true);
    break;
  case SlotCommand:
    // A digit acts as a press on the slot's line, at a point ClickSlot accepts: slot 3 gives y =
    // 348, between 344 and 352. An unused slot is neither selected nor loaded.
    ClickSlot(40, 300 + 16 * slot);
    if (Store.SlotUsed(slot)) LoadSequence();
    break;
  case ExitCommand:
    ExitButton.Press();
    // Stands when nothing is unsaved or the answer is NO; after a YES, SaveGame decides.
    leaving = true;
    // A save that fails keeps the program running, so the changes are not lost.
    if (Store.IsModified() && AskSaveChanges()) leaving = SaveGame();
    break;
  }
}
