#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "save_image.h"
#include "save_layout.h"

// Every field of a loaded game described once: a stable name, its place in the file, its
// width and signedness and, for a field a screen edits, the range the screen keeps it to. The
// command line's --show, --diff and --set, the editable offsets and the edit rules of the
// screens all read it.

// The screens that change the save image.
enum class EditingScreen { Alter, Towns };
constexpr int EditingScreenCount = 2;

// The values an edit keeps a field to: Low to High, moving by Step. A negative High means no
// upper bound of its own (the cargo: only the free space bounds it).
struct FieldRange {
  int32_t Low = 0, High = 0, Step = 1;
};

namespace Range {
constexpr FieldRange Level{0, 3}, Title{0, 9}, Wounds{0, 20}, Skill{1, 5}, Land{0, 255};
// The gold fields move by 5120: lowered while above 5120, raised while below 994000.
constexpr FieldRange Gold{1, 999119, 5120};
// Men: at least MenPerShip a ship, at most 700.
constexpr int MenPerShip = 8;
constexpr FieldRange Men{0, 700}, Cannon{0, 150}, Cargo{0, -1};
constexpr FieldRange ShipType{0, 7}, ShipCondition{0, 3};
constexpr FieldRange Owner{0, 3}, Forts{0, 4}, Troops{1, 60}, Citizens{2, 99}, TownGold{0, 500},
    Economy{0, 3};
} // namespace Range

// What a field holds: the words it is shown with and the rule that edits it follow from this.
enum class FieldRole : uint8_t {
  Captain,
  Description,
  Level,
  Title,
  Wounds,
  Skill,
  Era,
  Relation,
  PersonalGold,
  Land,
  Men,
  ShipCount,
  Nationality,
  Cannon,
  Food,
  TradeGood,
  Capacity,
  ShipType,
  ShipCondition,
  PartyGold,
  Goods,
  MissionKind,
  MissionOrigin,
  MissionTarget,
  SilverTrain,
  TreasureFleet,
  MarkedTown,
  LogCount,
  TownCount,
  TownName,
  Owner,
  Forts,
  Troops,
  Citizens,
  TownGold,
  Economy,
  Contact,
  MapX,
  MapY,
  LogDay,
  LogEvent,
  LogParam,
};

enum class FieldGroup : uint8_t { Header, Record, Towns, Log };

enum class FieldKind : uint8_t {
  Number,
  ZeroEndedText, // characters up to the first zero, at most Width
  FixedText,     // Width characters as they stand, zero bytes included
};

enum class FieldEdit : uint8_t {
  None,    // only read
  Direct,  // an edit rule of its screen changes it
  Through, // changes only with another field's edit (the ship count and capacity with a ship)
};

struct SaveField {
  std::string Name;
  FieldRole Role = FieldRole::Captain;
  FieldGroup Group = FieldGroup::Header;
  int Offset = 0; // of the first byte
  int Width = 1;  // bytes
  bool Signed = false;
  FieldKind Kind = FieldKind::Number;
  uint8_t Mask = 0xFF; // the bits of a one-byte number that hold it
  int Index = 0;       // the ship slot, the nation of a title or relation, the town, the entry
  int Other = 0;       // the nation a relation is towards
  FieldEdit Edit = FieldEdit::None;
  EditingScreen Screen = EditingScreen::Alter;
  FieldRange Range{};
  // The bytes an edit of the field may write (the gold fields never touch their low byte; the
  // cannon's edits borrow from and carry into the byte after it).
  int WriteFrom = 0, WriteTo = -1;
};

// The names of the nations in field names, by nation number.
std::string_view NationKey(int nation);

// True when every byte of record `town` that the program uses (0 to 78) lies inside the loaded
// bytes. A record that does not is neither shown nor edited.
bool TownInImage(const SaveImage& image, int town);
// The towns that are shown and edited: 0 to this less one (towns 0 to TownCount, as far as
// whole records lie inside the loaded bytes).
int TownsInImage(const SaveImage& image);
// The log entries that are shown: LogCount, or, when a damaged count points past the loaded
// bytes, the number of entries wholly inside them.
int LogEntriesInImage(const SaveImage& image);

// The fields of the loaded game, in file order within header, record, towns and log; only
// fields wholly inside the loaded bytes. Empty when no game is loaded.
std::vector<SaveField> SaveFields(const SaveImage& image);

// The value of a number field, read as its width, mask and signedness say.
int64_t FieldNumber(const SaveImage& image, const SaveField& field);
// The characters of a text field, as code page 437 bytes.
std::string FieldText(const SaveImage& image, const SaveField& field);
