#include "game_store.h"

#include <algorithm>
#include <cerrno>

#include "file_open.h"
#include "game/save_layout.h"
#include "platform/files/short_reasons.h"
#include "platform/pascal_string.h"
#include "save_failure.h"

namespace {

// Why a file that is not loaded is not, in the words of the main screen.
std::string LoadProblemOf(TGameStore::ReadOutcome outcome, int err) {
  using Outcome = TGameStore::ReadOutcome;
  switch (outcome) {
  case Outcome::Read: return {};
  case Outcome::TooLarge: return "Too large to be a saved game";
  case Outcome::TooSmall:
  case Outcome::NotASave: return "Not a saved game";
  case Outcome::NotOpened:
  case Outcome::NotRead: break;
  }
  switch (err) {
  case ENOENT: return "File has gone";
  case ENXIO:
  case EISDIR:
  case 0: return "Not a saved game"; // not a regular file
  default: return ShortReason(err);
  }
}

} // namespace

// The load checks what the scan checked, on the bytes it read: the file may have changed
// since (the game in the middle of writing it).
void TGameStore::LoadSelected() {
  LoadProblem.clear();
  if (Selected == -1 || !SlotUsed(Selected)) return;
  const int slot = Selected;
  const ReadOutcome outcome = ReadGame(Path + SlotFile[slot]);
  if (outcome == ReadOutcome::Read) {
    AssignMax(Captain, SlotCaptain[slot], 12);
    AssignMax(LoadedFile, SlotFile[slot], 12);
  }
  LoadProblem = LoadProblemOf(outcome, P->LastSystemError());
}

TGameStore::ReadOutcome TGameStore::ReadGame(std::string_view name, int64_t* measured) {
  if (!OpenForReading(*P, GameFile, name)) return ReadOutcome::NotOpened;
  const int64_t size = P->FileSize(GameFile);
  if (measured) *measured = size;
  std::array<uint8_t, ImageSize> bytes;
  const bool fits = size <= ImageSize;
  if (fits && size > 0) P->BlockRead(GameFile, bytes.data(), static_cast<int>(size));
  std::string hostPath = GameFile.HostPath;
  const FileIdentity identity = GameFile.Identity;
  P->Close(GameFile);
  if (!ReadEnded(*P)) return ReadOutcome::NotRead;
  if (!fits) return ReadOutcome::TooLarge;
  if (size <= MinSaveSize) return ReadOutcome::TooSmall;
  if (!IsSave(bytes.data(), static_cast<int>(size))) return ReadOutcome::NotASave;
  LoadedPath = hostPath;
  LoadedIdentity = identity;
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
  options.expectedBytes = Pristine.Data();
  options.expectedSize = Pristine.Size();
  return options;
}

TGameStore::WriteOutcome TGameStore::WriteGame(const ReplaceOptions& options, std::string& reason) {
  P->SetIOCheck(false);
  const int result = P->ReplaceFile(LoadedPath, Image.Data(), Image.Size(), options);
  // With the check off a failure is also kept for IOResult, which must be cleared.
  const int kept = P->IOResult();
  P->SetIOCheck(true);
  const SaveResult& r = P->LastSave();
  if (r.trouble == SaveTrouble::Changed) return WriteOutcome::Changed;
  if (result != 0 || kept != 0) {
    reason = SaveFailureReason(*P);
    return WriteOutcome::Failed;
  }
  LoadedIdentity = r.written;
  Pristine = Image;
  Modified = false;
  return WriteOutcome::Written;
}
