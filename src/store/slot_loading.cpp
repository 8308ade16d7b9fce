/*
 * Moves a saved game between disk and the store's two images. LoadSelected picks the slot's file
 * and ReadGame reads and checks it before HoldLoaded fills Pristine and Image. The file's path and
 * identity are kept with it, so that ExpectingLoaded can describe what a later WriteGame should
 * find on disk.
 */
#include "game_store.h"

#include <algorithm>

#include "file_open.h"
#include "game/save_layout.h"
#include "platform/pascal_string.h"

// The load checks what the scan checked, on the bytes it read: the file may have changed
// since (the game in the middle of writing it).
std::optional<TGameStore::ReadOutcome> TGameStore::LoadSelected() {
  if (Selected == -1 || !SlotUsed(Selected)) return std::nullopt;
  const int slot = Selected;
  const ReadOutcome outcome = ReadGame(Path + SlotFile[slot]);
  if (outcome == ReadOutcome::Read) {
    // The captain's name comes from the last scan of the slots, not from the bytes just read.
    AssignMax(Captain, SlotCaptain[slot], 12);
    AssignMax(LoadedFile, SlotFile[slot], 12);
  }
  return outcome;
}

TGameStore::ReadOutcome TGameStore::ReadGame(std::string_view name, int64_t* measured) {
  if (!OpenForReading(*P, GameFile, name)) return ReadOutcome::NotOpened;
  const int64_t size = P->FileSize(GameFile);
  if (measured) *measured = size;
  std::array<uint8_t, ImageSize> bytes;
  const bool fits = size <= ImageSize;
  // The size is tested before reading because a larger file would overrun the buffer; TooLarge is
  // returned only after the file is closed.
  if (fits && size > 0) P->BlockRead(GameFile, bytes.data(), static_cast<int>(size));
  std::string hostPath = GameFile.HostPath;
  const FileIdentity identity = GameFile.Identity;
  const bool throughLink = GameFile.ThroughLink;
  P->Close(GameFile);
  // Comes before the other verdicts because it also turns the I/O check back on, which every path
  // after a successful open needs.
  if (!ReadEnded(*P)) return ReadOutcome::NotRead;
  if (!fits) return ReadOutcome::TooLarge;
  if (size <= MinSaveSize) return ReadOutcome::TooSmall;
  if (!IsSave(bytes.data(), static_cast<int>(size))) return ReadOutcome::NotASave;
  // The store's loaded game is touched only from here on, once every check has passed.
  LoadedPath = hostPath;
  LoadedIdentity = identity;
  LoadedThroughLink = throughLink;
  HoldLoaded(SaveImage::FromBytes({bytes.data(), static_cast<size_t>(size)}));
  return ReadOutcome::Read;
}

void TGameStore::HoldLoaded(const SaveImage& image) {
  Pristine = Image = image;
  Loaded = true;
  Modified = false;
}

ReplaceOptions TGameStore::ExpectingLoaded() const {
  ReplaceOptions options;
  options.largest = ImageSize;
  options.check = true;
  options.expected = LoadedIdentity;
  // Pristine, not Image: the disk should still hold the bytes without the user's edits.
  options.expectedBytes = Pristine.Data();
  options.expectedSize = Pristine.Size();
  options.expectFile = !LoadedThroughLink;
  return options;
}

SaveResult TGameStore::WriteGame(const ReplaceOptions& options) {
  SaveResult r = P->Save(LoadedPath, Image.Data(), Image.Size(), options);
  if (r.error != 0 || r.trouble != SaveTrouble::None) return r;
  // The next save must expect the file just written, not the one first loaded.
  LoadedIdentity = r.written;
  Pristine = Image;
  Modified = false;
  return r;
}
