#include "game_store.h"

#include "file_open.h"
#include "game/save_layout.h"
#include "platform/pascal_string.h"

namespace {

constexpr int FameRecord = 70;

// The name is 12 characters for a one-digit slot, just what the limit of 12 on SlotFile holds:
// slot 3 is "PIRATES3.SAV".
std::string SlotFileName(int n) { return "PIRATES" + std::to_string(n) + ".SAV"; }

// The first byte always, then bytes up to the first zero, at most `max` in all.
std::string FameText(const uint8_t* record, int from, int max, bool apostrophes) {
  std::string text;
  for (int i = from; i < from + max && (i == from || record[i] != 0); ++i) {
    char c = static_cast<char>(record[i]);
    text += apostrophes && c == '^' ? '\'' : c;
  }
  return text;
}

} // namespace

void TGameStore::ScanSlots(bool resetSelection) {
  if (resetSelection) Selected = -1;
  uint8_t header[Header::Size];
  TFile f;
  // One listing of the directory serves the ten slots and the hall of fame.
  P->BeginScan();
  for (int n = 0; n < SlotCount; ++n) {
    std::string name = SlotFileName(n);
    SlotFile[n].clear();
    if (!OpenForReading(*P, f, name)) continue;
    const int64_t size = P->FileSize(f);
    const bool listed = size > MinSaveSize;
    if (listed) P->BlockRead(f, header, Header::Size);
    P->Close(f);
    if (!ReadEnded(*P) || !listed) continue;
    if (IsSave(header, size)) {
      AssignMax(SlotFile[n], name, 12);
      AssignMax(SlotCaptain[n], ZeroEnded(header, Header::Captain, Header::CaptainLength), 12);
      AssignMax(SlotDescription[n],
                ZeroEnded(header, Header::Description, Header::DescriptionLength), 50);
    }
  }
  ReadHallOfFame();
  P->EndScan();
  // A directory that holds a game is where the editor opens from the menu next time.
  for (int n = 0; n < SlotCount; ++n)
    if (SlotUsed(n)) {
      std::string dir;
      P->GetDir(0, dir);
      P->RememberDirectory(dir);
      break;
    }
}

void TGameStore::ReadHallOfFame() {
  FameCount = 0;
  for (FameEntry& e : Fame) e = {};
  TFile f;
  if (!OpenForReading(*P, f, "PIRATES.HOF")) return;
  int64_t size = P->FileSize(f);
  uint8_t bytes[FameRecord * 10];
  // Only whole records, ten at most: 140 bytes give two entries, 150 bytes none. An empty file
  // passes and leaves the count at 0.
  bool whole = size <= FameRecord * 10 && size % FameRecord == 0;
  if (whole && size > 0) P->BlockRead(f, bytes, static_cast<int>(size));
  P->Close(f);
  if (!ReadEnded(*P) || !whole) return;
  FameCount = static_cast<uint16_t>(size / FameRecord);
  for (int r = 0; r < FameCount; ++r) {
    const uint8_t* record = bytes + FameRecord * r;
    Fame[r].Number = record[0];
    Fame[r].Name = FameText(record, 6, 11, false);
    Fame[r].Remark = FameText(record, 38, 16, true);
  }
}
