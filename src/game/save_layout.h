#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Where things lie in a saved game, by file offset (the save image is indexed the same way).
// The named fields of save_fields.h, the screens and the command line all take their
// positions from here.

constexpr int MinSaveSize = 6000; // a save is longer than this
constexpr std::string_view SaveSignature = "PIRATES! GOLD";

// The header the slot scan reads.
namespace Header {
constexpr int Size = 190;
constexpr int Description = 14, DescriptionLength = 49, Captain = 178, CaptainLength = 11;
} // namespace Header

// The captain's record.
namespace Field {
constexpr int Level = 95, Titles = 111, Wounds = 120, Skill = 121, Era = 124, Relations = 162,
              PersonalGold = 238, Land = 242, Men = 390, ShipCount = 392, Nationality = 394,
              Cannon = 396, Food = 398, TradeGood = 400, Capacity = 404, Ships = 416,
              PartyGold = 426, Goods = 430, MissionKind = 614, MissionOrigin = 616,
              MissionTarget = 618;
constexpr int Slots = 8; // ship slots 1..8 at Ships + s - 1
// The bits of a ship byte: the type below, the condition above; bit 3 belongs to neither.
constexpr uint8_t ShipTypeBits = 0x07, ShipConditionBits = 0xF0;
} // namespace Field

// Single bytes outside the town table that name a town by its index.
namespace TownPointer {
constexpr int SilverTrain = 96, TreasureFleet = 97, Marked = 123;
} // namespace TownPointer

// The captain's log: a count, then 8-byte entries; the town table follows them.
namespace LogLayout {
constexpr int Count = 742, FirstEntry = 744, EntrySize = 8;
// Inside an entry.
constexpr int Day = 0, Event = 2, Param = 4;
// Behind the last entry: 32 bytes, the town-count byte, 3 bytes, then town record 0.
constexpr int TownCountAfter = 32, TownTableAfter = 36;
} // namespace LogLayout

// The 80-byte town record, by offset inside it.
namespace TownField {
constexpr int Owner = 6, Forts = 8, Troops = 10, Citizens = 12, Gold = 14, Economy = 16,
              Contact = 22, MapX = 58, MapY = 60, Name = 64;
constexpr int RecordSize = 80, NameLength = 15;
// The economy level and the contact are the top two bits of their bytes.
constexpr uint8_t TopBits = 0xC0;
} // namespace TownField

// File offset of log entry i (from 1).
constexpr int LogEntryOffset(int i) {
  return LogLayout::FirstEntry + LogLayout::EntrySize * (i - 1);
}
// Where the town-count byte and town record 0 lie behind a log of `logCount` entries.
constexpr int TownCountOffset(int logCount) {
  return LogLayout::FirstEntry + LogLayout::EntrySize * logCount + LogLayout::TownCountAfter;
}
constexpr int TownTableOffset(int logCount) {
  return LogLayout::FirstEntry + LogLayout::EntrySize * logCount + LogLayout::TownTableAfter;
}

// A file the slot scan lists: longer than 6000 bytes and starting with the signature (`header`
// holds at least its first 13 bytes).
inline bool IsSave(const uint8_t* header, int64_t size) {
  return size > MinSaveSize && std::string_view(reinterpret_cast<const char*>(header),
                                                SaveSignature.size()) == SaveSignature;
}

// The bytes from `from` up to the first zero, at most `max` of them.
inline std::string ZeroEnded(const uint8_t* bytes, int from, int max) {
  std::string text;
  for (int i = from; i < from + max && bytes[i] != 0; ++i) text += static_cast<char>(bytes[i]);
  return text;
}
