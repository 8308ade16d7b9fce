/*
 * Holds the main sequence and its end. RunProgram starts the program, loops and shuts down, and
 * turns a ProgramHalt on the way into its exit code. ShutDown shows the credits first, while the
 * widgets and graphics they draw with are still there.
 */
#include "program.h"

#include "widgets/waits.h"

void TProgram::ShutDown() {
  P.HideMouse();
  P.ClearViewPort();
  CreditsScreen();
  Credits.Done();
  for (TButton* w : AllWidgets()) w->Done();
  Store.Done();
  P.DoneEvents();
  P.CloseGraph();
}

void TProgram::CreditsScreen() {
  P.ClearDevice();
  CreditsPanel.Draw();
  P.SetTextJustify(CenterText, CenterText);
  P.SetColor(15);
  P.OutTextXY(320, 112, TitleText);
  P.Rectangle(236, 103, 405, 119);
  P.SetColor(14);
  P.OutTextXY(320, 52, "Thank you for using");
  Credits.PrintLine(9, 320, 172, 14);
  P.OutTextXY(320, 204, "");
  P.OutTextXY(320, 236, "");
  P.OutTextXY(320, 268, "Consult the file README.md for full documentation.");
  P.OutTextXY(320, 300, "Direct any correspondence to:");
  Credits.PrintLine(1, 320, 356, 14);
  Credits.PrintLine(2, 320, 380, 14);
  Credits.PrintLine(3, 320, 404, 14);
  Credits.PrintLine(10, 320, 428, 14);
  // After a close of the window the wait is 0, so the credits do not hold it up.
  WaitKey(P, LeftByClose ? 0 : 20000);
}

int RunProgram(TProgram& program) {
  try {
    if (program.StartUp()) {
      program.MainLoop();
      program.ShutDown();
    }
    return 0;
  } catch (const ProgramHalt& halt) {
    // A halt skips ShutDown, but TProgram's destructor still takes the title off the platform's
    // watcher.
    return halt.code;
  }
}

int RunProgram(Platform& platform) {
  TProgram program(platform);
  return RunProgram(program);
}
