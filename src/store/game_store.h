#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "widgets/button.h"
#include "widgets/panel.h"
#include "widgets/screen_input.h"

constexpr int ImageSize = 9000;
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
  void LoadSelected();
  // Writes the loaded game; false (with the failure shown) when the file could not be
  // replaced, in which case it is untouched and the game stays modified.
  bool SaveGame();
  // Reads the file `name` whole into both images as the loaded game. Any outcome but Read
  // leaves the store exactly as it was: a later save must never write another game's length
  // over a file.
  enum class ReadOutcome { Read, NotOpened, NotRead, TooLarge };
  ReadOutcome ReadGame(std::string_view name);
  // Writes the save image over the file the game was loaded from: true once it is replaced;
  // false with the reason, the file untouched and the game still modified.
  bool WriteGame(std::string& reason);
  // LogCount, TownCount and TownBase from the loaded bytes.
  void LocateTables();
  bool AskPath();
  bool AskSaveChanges();
  void LoadSequence();

  // The save image, by file offset. Reads outside the loaded bytes give 0 and writes there
  // are ignored, whatever a damaged file's values point at.
  uint8_t Byte(int offset) const;
  void SetByte(int offset, uint8_t value);
  uint16_t Word(int offset) const { return Byte(offset) | Byte(offset + 1) << 8; }
  void SetWord(int offset, uint16_t value);
  // Throws away every change since the game was loaded or last saved.
  void RestorePristine();

  // The game's starting period.
  uint8_t Era() const { return Byte(124); }
  // File offset of town record `town` (80 bytes each, behind the captain's log).
  int TownOffset(int town) const { return TownBase + 80 * town; }
  // The 15 name bytes of town record `town`, as they stand; blanks for a record that is not
  // within the loaded bytes.
  std::string TownName(uint8_t town) const;

  int16_t Selected = -1;
  std::array<std::string, SlotCount> SlotFile;        // "PIRATESn.SAV", empty when unused
  std::array<std::string, SlotCount> SlotDescription; // up to 50 characters
  std::array<std::string, SlotCount> SlotCaptain;     // up to 12 characters
  uint16_t LoadedSize = 0;
  std::array<uint8_t, ImageSize> Pristine{};
  std::array<uint8_t, ImageSize> Image{};
  uint16_t LogCount = 0;
  uint16_t TownCount = 0;
  int32_t TownBase = 0; // file offset (the image's index) of town record 0, once loaded
  bool Loaded = false;
  bool Modified = false;
  std::string LoadedFile; // up to 12 characters
  std::string LoadedPath; // the host file the game was loaded from, which SAVE writes
  std::string Captain;    // up to 12 characters
  std::string Path;       // the game directory, in the host's form, ending in a separator
  TFile GameFile;
  uint16_t FameCount = 0;
  std::array<FameEntry, 10> Fame;

private:
  void DrawSlotLine(int n);
  void ReadHallOfFame();
  void ShowSaveFailure(const std::string& reason);

  Platform* P = nullptr;
  ScreenInput* Input = nullptr;
  StoreWidgets W;
};
