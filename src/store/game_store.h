#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "game/save_image.h"
#include "platform/platform.h"
#include "widgets/button.h"
#include "widgets/panel.h"
#include "widgets/screen_input.h"

constexpr char PathSeparator = '/';
constexpr int SlotCount = 10;

struct FameEntry {
  std::string Name;   // up to 11 characters
  std::string Remark; // up to 16 characters
  uint16_t Number = 0;
};

// The widgets of the main screen that loading, saving and the save question draw on, and the
// title box they redraw after the question. All owned by the program.
struct StoreWidgets {
  TPanel* CaptainPanel = nullptr;
  TPanel* SlotPanel = nullptr;
  TPanel* WaitPanel = nullptr;
  TPanel* TitlePanel = nullptr;
  TPanel* DialogPanel = nullptr;
  TButton* YesButton = nullptr;
  TButton* NoButton = nullptr;
  std::function<void()> DrawTitleBox;
};

// Every piece of game data the program works on: the game directory, the catalogue of the ten
// save slots, the selection, the loaded game twice (as read or last written, and the working
// copy every screen edits) and the hall of fame.
class TGameStore {
public:
  void Init(Platform& platform, ScreenInput& input, StoreWidgets widgets);
  void Done() {}

  bool IsLoaded() const { return Loaded; }
  bool IsModified() const { return Modified; }
  int16_t SelectedSlot() const { return Selected; }
  bool SlotUsed(int n) const { return n >= 0 && n < SlotCount && !SlotFile[n].empty(); }
  const std::string& CaptainName() const { return Captain; }
  void ShowPath(int x, int y);
  void ShowCaptain(int x, int y);
  void ScanSlots(bool resetSelection);

  void ClickSlot(int x, int y);
  // Loads the selected slot when its file is still a saved game; otherwise the store stays as
  // it was and LoadProblem says why.
  void LoadSelected();
  // Writes the loaded game; false when nothing was written: the file could not be replaced
  // (the failure shown), or it changed on disk since it was loaded and the user chose not to
  // write over it. The game then stays modified.
  bool SaveGame();
  // Reads the file `name` whole into both images as the loaded game, when it is a saved game
  // (longer than 6000 bytes, at most 9000, with the signature), and remembers which file it
  // was. Any outcome but Read leaves the store exactly as it was: a later save must never write
  // another game's length over a file. `size` gets the file's size where it was measured.
  enum class ReadOutcome { Read, NotOpened, NotRead, TooLarge, TooSmall, NotASave };
  ReadOutcome ReadGame(std::string_view name, int64_t* size = nullptr);
  // `image` as the loaded game, unmodified, in both copies.
  void HoldLoaded(const SaveImage& image);
  // What a save of the loaded game expects on disk: the file as it was loaded or last saved.
  ReplaceOptions ExpectingLoaded() const;
  // Writes the save image over the file the game was loaded from, when it is as `options`
  // expect. Written: replaced (P's LastSave says whether a backup was kept); Changed: it is
  // not the file expected, and nothing was written; Failed: the file untouched, with the
  // reason. Otherwise the game stays modified.
  enum class WriteOutcome { Written, Changed, Failed };
  WriteOutcome WriteGame(const ReplaceOptions& options, std::string& reason);
  bool AskPath();
  bool AskSaveChanges();
  // A YES/NO question in the dialog of the save question, one or two lines.
  bool AskQuestion(std::string_view first, std::string_view second = {});
  void LoadSequence();

  // The working copy's bytes (SaveImage's bounds-checked access).
  uint8_t Byte(int offset) const { return Image.Byte(offset); }
  void SetByte(int offset, uint8_t value) { Image.SetByte(offset, value); }
  uint16_t Word(int offset) const { return Image.Word(offset); }
  void SetWord(int offset, uint16_t value) { Image.SetWord(offset, value); }
  // Throws away every change since the game was loaded or last saved.
  void RestorePristine() { Image = Pristine; }
  uint8_t Era() const { return Image.Era(); }
  int TownOffset(int town) const { return Image.TownOffset(town); }
  std::string TownName(uint8_t town) const { return Image.TownName(town); }

  int16_t Selected = -1;
  std::array<std::string, SlotCount> SlotFile;        // "PIRATESn.SAV", empty when unused
  std::array<std::string, SlotCount> SlotDescription; // up to 50 characters
  std::array<std::string, SlotCount> SlotCaptain;     // up to 12 characters
  // The loaded game as read or last written, and the working copy every screen edits.
  SaveImage Pristine;
  SaveImage Image;
  bool Loaded = false;
  bool Modified = false;
  std::string LoadedFile; // up to 12 characters
  std::string LoadedPath; // the host file the game was loaded from, which SAVE writes
  // The file as it was loaded or last saved: a save over anything else asks first.
  FileIdentity LoadedIdentity;
  std::string LoadProblem; // why the last load did not load, empty when it did
  std::string Captain;     // up to 12 characters
  std::string Path;        // the game directory, in the host's form, ending in a separator
  TFile GameFile;
  uint16_t FameCount = 0;
  std::array<FameEntry, 10> Fame;

private:
  void DrawSlotLine(int n);
  void ReadHallOfFame();
  // A heading and a reason where "Please wait" appears; until a key or a press, or for `ms`
  // milliseconds when that is not 0.
  void ShowNotice(std::string_view heading, std::string_view reason, int32_t ms);

  Platform* P = nullptr;
  ScreenInput* Input = nullptr;
  StoreWidgets W;
};
