#include "game_store.h"

#include <algorithm>

#include "platform/pascal_string.h"

void TGameStore::Init(Platform& platform) {
  P = &platform;
  Selected = -1;
  for (int n = 0; n < SlotCount; ++n) {
    SlotFile[n].clear();
    SlotDescription[n].clear();
    SlotCaptain[n].clear();
  }
  LoadedSize = 0;
  Pristine.fill(0);
  Image.fill(0);
  LogCount = TownCount = 0;
  TownBase = 0;
  Loaded = Modified = false;
  Captain.clear();
  LoadedFile.clear();
  P->GetDir(0, Path);
  if (Path.empty() || Path.back() != PathSeparator) Path += PathSeparator;
}

bool TGameStore::ChangePath(std::string_view text) {
  P->SetIOCheck(false);
  P->ChDir(text);
  const int result = P->IOResult();
  P->SetIOCheck(true);
  if (result != 0) return false;
  // The directory as the host spells it, resolved, so that what is shown is where the files are.
  P->GetDir(0, Path);
  if (Path.back() != PathSeparator) Path += PathSeparator;
  return true;
}

uint8_t TGameStore::Byte(int offset) const {
  return offset >= 0 && offset < LoadedSize ? Image[offset] : 0;
}

void TGameStore::SetByte(int offset, uint8_t value) {
  if (offset >= 0 && offset < LoadedSize) Image[offset] = value;
}

void TGameStore::SetWord(int offset, uint16_t value) {
  SetByte(offset, static_cast<uint8_t>(value & 0xFF));
  SetByte(offset + 1, static_cast<uint8_t>(value >> 8));
}

void TGameStore::RestorePristine() { std::copy_n(Pristine.begin(), LoadedSize, Image.begin()); }

std::string TGameStore::TownName(uint8_t town) const {
  const int name = TownOffset(town) + 64;
  if (!IsLoaded() || name + 15 > LoadedSize) return std::string(15, ' ');
  std::string text(15, ' ');
  for (int i = 0; i < 15; ++i) text[i] = static_cast<char>(Byte(name + i));
  return text;
}
