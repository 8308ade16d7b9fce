#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/save_image.h"
#include "platform/platform.h"

constexpr char PathSeparator = '/';
constexpr int SlotCount = 10;

struct FameEntry {
  std::string Name;   // up to 11 characters
  std::string Remark; // up to 16 characters
  uint16_t Number = 0;
};

// Every piece of game data the program works on: the game directory, the catalogue of the ten
// save slots, the selection, the loaded game twice (as read or last written, and the working
// copy every screen edits) and the hall of fame. It works on the files of the platform and
// draws nothing: what it finds it returns, and the shell shows.
class TGameStore {
public:
  void Init(Platform& platform);
  void Done() {}

  bool IsLoaded() const { return Loaded; }
  bool IsModified() const { return Modified; }
  int16_t SelectedSlot() const { return Selected; }
  bool SlotUsed(int n) const { return n >= 0 && n < SlotCount && !SlotFile[n].empty(); }
  const std::string& CaptainName() const { return Captain; }
  // Reads the ten slots' headers and the hall of fame again.
  void ScanSlots(bool resetSelection);
  // Makes `text` the game directory, as the host spells it; false when it cannot be entered,
  // the platform's LastSystemError saying why, and the game directory is as it was.
  bool ChangePath(std::string_view text);

  // Reads the file `name` whole into both images as the loaded game, when it is a saved game
  // (longer than 6000 bytes, at most 9000, with the signature), and remembers which file it
  // was. Any outcome but Read leaves the store exactly as it was: a later save must never write
  // another game's length over a file. `size` gets the file's size where it was measured.
  enum class ReadOutcome { Read, NotOpened, NotRead, TooLarge, TooSmall, NotASave };
  ReadOutcome ReadGame(std::string_view name, int64_t* size = nullptr);
  // Loads the selected slot when its file is still a saved game; otherwise the store stays as
  // it was. What the read found (the platform's LastSystemError says why a file could not be
  // opened or read); nothing when no used slot is selected.
  std::optional<ReadOutcome> LoadSelected();
  // `image` as the loaded game, unmodified, in both copies.
  void HoldLoaded(const SaveImage& image);
  // What a save of the loaded game expects on disk: the file as it was loaded or last saved.
  ReplaceOptions ExpectingLoaded() const;
  // Writes the save image over the file the game was loaded from, when it is as `options`
  // expect, and gives the file layer's result (ReportSave reads it). Once written, the file
  // is the game as loaded; otherwise the game stays modified.
  SaveResult WriteGame(const ReplaceOptions& options);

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
  bool LoadedThroughLink = false; // its name was a link: a save may follow one there
  std::string Captain;            // up to 12 characters
  std::string Path;               // the game directory, in the host's form, ending in a separator
  TFile GameFile;
  uint16_t FameCount = 0;
  std::array<FameEntry, 10> Fame;

private:
  void ReadHallOfFame();

  Platform* P = nullptr;
};
