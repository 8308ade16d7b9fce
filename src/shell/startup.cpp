/*
 * Brings the program up: StartUp opens graphics, sets colours, creates the widgets, prepares the
 * texts, store and events, and shows the splash screen. When graphics do not open, FailureScreen
 * explains why in text and halts with code 1, and no widget is created. The order matters: the
 * splash screen prints through Credits and DateText, so both are set before it.
 */
#include "program.h"

#include "platform/pascal_string.h"
#include "widgets/waits.h"

namespace {
constexpr int Bevel = 2, Gap = 8;
} // namespace

// The reason goes in brackets after the line and is left out when none is known. Without a display
// that is "quartermaster: cannot open the window (no display)" unless the platform gives its own
// reason.
void TProgram::FailureScreen(int result) {
  const char* message = result == grNotDetected ? "This software requires VGA graphics."
                                                : "Graphics error.  Program aborted.";
  std::string why = P.WindowFailure();
  if (why.empty() && result == grNotDetected) why = "no display";
  std::string line = "quartermaster: cannot open the window";
  if (!why.empty()) line += " (" + why + ")";
  if (!P.ConsoleIsTerminal()) {
    // Nobody can see the text screen or answer it: say why on one line, and fail.
    P.ErrorLine(line + ": " + message);
    P.Halt(1);
  }
  P.ClrScr();
  P.TextColor(12);
  P.GotoXY(1, 10);
  for (int i = 0; i < 20; ++i) P.Write("* ");
  P.TextColor(7);
  P.GotoXY(1, 12);
  P.Write(message);
  P.GotoXY(1, 14);
  P.Write("Press a key .... ");
  P.TextColor(12);
  P.GotoXY(1, 16);
  for (int i = 0; i < 20; ++i) P.Write("* ");
  // The shell's prompt comes after the screen: each line ends, and the last one says why.
  P.Write("\r\n");
  P.ReadKey();
  P.TextColor(7);
  P.Write(line + "\r\n");
  // The window never opened: a failure, whoever read the screen.
  P.Halt(1);
}

void TProgram::CreateWidgets() {
  PathPanel.Init(P, 128, 16, 624, 39, Bevel, Gap, "");
  CaptainPanel.Init(P, 16, 216, 136, 239, Bevel, Gap, "");
  SlotPanel.Init(P, 16, 280, 623, 463, Bevel, Gap, "");
  TitlePanel.Init(P, 432, 98, 623, 157, Bevel, Gap, "");
  TitlePanel.SetColors(7, 15, 8, 2, 14, 0);
  // On the main buttons the number after the slash is the place of the letter that CommandOfKey
  // takes: LOG/2 answers to O, EXIT/2 to X.
  PathButton.Init(P, 8, 16, 72, 39, Bevel, "PATH/1");
  AlterButton.Init(P, 8, 88, 72, 111, Bevel, "ALTER/1");
  TownsButton.Init(P, 112, 88, 176, 111, Bevel, "TOWNS/1");
  MapButton.Init(P, 216, 88, 280, 111, Bevel, "MAP/1");
  LogButton.Init(P, 320, 88, 384, 111, Bevel, "LOG/2");
  FameButton.Init(P, 8, 144, 72, 167, Bevel, "FAME/1");
  LoadButton.Init(P, 112, 144, 176, 167, Bevel, "LOAD/1");
  SaveButton.Init(P, 216, 144, 280, 167, Bevel, "SAVE/1");
  ExitButton.Init(P, 320, 144, 384, 167, Bevel, "EXIT/2");
  // Caption colour 5 is the entry StartUp turns black, and back colour 1 matches the background
  // RunCommand sets for the towns, map and log screens.
  auto subScreen = [](TButton& b) { b.SetColors(7, 15, 8, 7, 5, 1); };
  ResetButton.Init(P, 464, 448, 527, 471, Bevel, "RESET/1");
  subScreen(ResetButton);
  ScreenExitButton.Init(P, 568, 448, 631, 471, Bevel, "EXIT/2");
  subScreen(ScreenExitButton);
  Step1Button.Init(P, 464, 384, 503, 407, Bevel, "1");
  subScreen(Step1Button);
  Step10Button.Init(P, 528, 384, 567, 407, Bevel, "10");
  subScreen(Step10Button);
  Step100Button.Init(P, 592, 384, 631, 407, Bevel, "100");
  subScreen(Step100Button);
  DialogPanel.Init(P, 472, 120, 623, 191, Bevel, Gap, "");
  DialogPanel.SetColors(7, 15, 8, 4, 0, 0);
  YesButton.Init(P, 496, 160, 527, 175, Bevel, "YES/1");
  // Back colour 4 is the fill of the dialog panel the two buttons stand on.
  YesButton.SetColors(7, 15, 8, 7, 0, 4);
  NoButton.Init(P, 568, 160, 599, 175, Bevel, "NO/1");
  NoButton.SetColors(7, 15, 8, 7, 0, 4);
  WaitPanel.Init(P, 468, 199, 587, 238, Bevel, Gap, "Please wait");
  WaitPanel.SetColors(7, 15, 8, 2, 14, 0);
  PgUpButton.Init(P, 360, 448, 423, 471, Bevel, "PgUp");
  subScreen(PgUpButton);
  // PgDn fills the same rectangle as RESET, so one screen cannot use both.
  PgDnButton.Init(P, 464, 448, 527, 471, Bevel, "PgDn");
  subScreen(PgDnButton);
  HomeButton.Init(P, 152, 448, 215, 471, Bevel, "Home");
  subScreen(HomeButton);
  EndButton.Init(P, 256, 448, 319, 471, Bevel, "End");
  subScreen(EndButton);
  CreditsPanel.Init(P, 14, 14, 625, 465, Bevel, Gap, "");
}

// Follows the order of CreateWidgets. A new widget needs an entry here and a larger size in both
// declarations; a larger size alone would leave a null pointer at the end.
std::array<TButton*, 27> TProgram::AllWidgets() {
  return {&PathPanel,   &CaptainPanel, &SlotPanel,     &TitlePanel,  &PathButton,
          &AlterButton, &TownsButton,  &MapButton,     &LogButton,   &FameButton,
          &LoadButton,  &SaveButton,   &ExitButton,    &ResetButton, &ScreenExitButton,
          &Step1Button, &Step10Button, &Step100Button, &DialogPanel, &YesButton,
          &NoButton,    &WaitPanel,    &PgUpButton,    &PgDnButton,  &HomeButton,
          &EndButton,   &CreditsPanel};
}

bool TProgram::StartUp() {
  P.RegisterBGIDriver();
  int driver = VGA, mode = VGAHi;
  P.InitGraph(driver, mode, "");
  int result = P.GraphResult();
  if (result != grOk) {
    FailureScreen(result);
    return false;
  }
  P.SetRGBPalette(2, 0, 22, 0);
  P.SetRGBPalette(5, 0, 0, 0);
  CreateWidgets();
  AssignMax(TitleText, "QUARTERMASTER EDITOR", 20);
  AssignMax(DateText, "22 Dec 2026", 15);
  Store.Init(P);
  // Set after Store.Init, because the title reads the store before every wait, the splash screen's
  // included.
  P.watcher = &Title;
  P.InitEvents();
  Credits.Init(P, 0, 0, 5); // version 1.0
  if (P.MouseEvents()) P.SetMousePos(320, 240);
  P.HideMouse();
  SplashScreen();
  P.ShowMouse();
  // The splash screen leaves text centred, and the first ShowPath runs before DrawTitleBox would
  // set it back.
  P.SetTextJustify(LeftText, CenterText);
  return true;
}

// The texts are centred on their panels: the top one spans 140 to 500 and 124 to 196, so its
// middle is (320, 160). The lower two lines stand 10 pixels either side of y = 320.
void TProgram::SplashScreen() {
  std::string splash;
  AssignMax(splash, "Version 1.0 - " + DateText, 30);
  TPanel top, bottom;
  top.Init(P, 140, 124, 500, 196, 2, 8, "");
  top.SetColors(7, 15, 8, 2, 0, 1);
  bottom.Init(P, 188, 286, 452, 354, 2, 8, "");
  bottom.SetColors(7, 15, 8, 2, 0, 1);
  P.SetBkColor(1);
  top.Draw();
  bottom.Draw();
  P.SetTextStyle(DefaultFont, HorizDir, 2);
  P.SetTextJustify(CenterText, CenterText);
  P.SetColor(14);
  P.OutTextXY(320, 160, TitleText);
  P.SetTextStyle(DefaultFont, HorizDir, 1);
  Credits.PrintLine(6, 320, 310, 14);
  P.OutTextXY(320, 330, splash);
  WaitKey(P, 10000);
  top.Done();
  bottom.Done();
  P.ClearViewPort();
  P.SetBkColor(0);
}
