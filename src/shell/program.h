#pragma once

#include <array>
#include <string>

#include "credits_text.h"
#include "game/editable_offsets.h"
#include "platform/platform.h"
#include "store/game_store.h"
#include "widgets/button.h"
#include "widgets/panel.h"
#include "widgets/screen_input.h"
#include "window_title.h"

// Told of every editing screen the program opens. Whole runs attach one: a saved file may
// differ only where the screens they opened edit.
class TScreenObserver {
public:
  virtual void EditingScreenOpened(EditingScreen screen) = 0;

protected:
  ~TScreenObserver() = default;
};

// The program's objects, alive from start-up to shut-down: the store, every button and panel
// of every screen, the credits and title texts, and the shared event record. Nothing is
// created later.
class TProgram {
public:
  explicit TProgram(Platform& platform) : P(platform), Title(platform, Store) {}
  ~TProgram() {
    if (P.watcher == &Title) P.watcher = nullptr;
  }
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  // False when graphics could not be opened (the failure screen has been shown).
  bool StartUp();
  void MainLoop();
  void ShutDown();

  void SplashScreen();
  void DrawMainScreen();
  void DrawTitleBox();
  void CreditsScreen();

  // The store's game directory, its slots and its loaded game on the main screen, and the
  // dialogs of loading and saving.
  void ShowPath(int x, int y);
  void ShowCaptain(int x, int y);
  // Scans the slots again and lists them.
  void ListSlots(bool resetSelection);
  // Selects the used slot whose line holds the press point; a double click loads it.
  void ClickSlot(int x, int y);
  bool AskPath();
  bool AskSaveChanges();
  // A YES/NO question in the dialog of the save question, one, two or three lines.
  bool AskQuestion(std::string_view first, std::string_view second = {},
                   std::string_view third = {});
  void LoadSequence();
  // Writes the loaded game; false when nothing was written: the file could not be replaced
  // (the failure shown), or it changed on disk since it was loaded and the user chose not to
  // write over it. The game then stays modified.
  bool SaveGame();

  Platform& P;
  TGameStore Store;
  TCreditsText Credits;
  std::string TitleText; // up to 20 characters
  std::string DateText;  // up to 15 characters
  ScreenInput Input;
  TWindowTitle Title;
  // Why the last load did not load, in the main screen's words; empty when it did.
  std::string LoadProblem;
  // The user left by closing the window: the credits end without waiting.
  bool LeftByClose = false;
  TScreenObserver* Observer = nullptr;

  TPanel PathPanel, CaptainPanel, SlotPanel, TitlePanel;
  TButton PathButton, AlterButton, TownsButton, MapButton, LogButton, FameButton, LoadButton,
      SaveButton, ExitButton;
  TButton ResetButton, ScreenExitButton, Step1Button, Step10Button, Step100Button;
  TPanel DialogPanel;
  TButton YesButton, NoButton;
  TPanel WaitPanel;
  TButton PgUpButton, PgDnButton, HomeButton, EndButton;
  TPanel CreditsPanel;

private:
  // The 27 widgets in the order of their creation.
  std::array<TButton*, 27> AllWidgets();
  void FailureScreen(int result);
  void DrawSlotLine(int n);
  // A heading and a reason where "Please wait" appears; until a key or a press, or for `ms`
  // milliseconds when that is not 0.
  void ShowNotice(std::string_view heading, std::string_view reason, int32_t ms);
  void CreateWidgets();
  void RunCommand(int command, int slot, bool& leaving);
  void ReturnFromScreen(bool pointerHidden);
  void Opening(EditingScreen screen) {
    if (Observer) Observer->EditingScreenOpened(screen);
  }
};

// The main sequence: start-up, the main loop, shut-down. Returns the exit code.
int RunProgram(TProgram& program);
int RunProgram(Platform& platform);
