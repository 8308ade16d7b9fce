#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "save_image.h"
#include "save_layout.h"

// Every field of a loaded game described once: a stable name, its place in the file, its
// width and signedness, the words and the form a screen shows it in and, for a field a screen
// edits, the rule of the edit and the range it keeps the field to. The command line's --show,
// --diff and --set, the editable offsets and the click maps of the screens all read it.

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

// How a field's edit moves it: by steps within its range; round a cycle (a relation: peace,
// allied, at war); or, for a ship's type, also in and out of the list of ships.
enum class FieldMotion : uint8_t { Steps, Cycle, ShipSlot };

enum class Way { Lower, Raise };

struct SaveField;
// One step of the field's edit rule, lowering or raising by `count` where the field takes the
// screens' 1, 10 and 100 (else one click); the groups of values it changed (record_rules.h),
// none when the rule refuses.
using FieldStep = unsigned (*)(SaveImage& image, const SaveField& field, Way way, int count);
// The word a screen shows for a value of the field; empty for none.
using FieldWordOf = std::string (*)(const SaveImage& image, const SaveField& field, int64_t value);

// A word the screens show for a value of a field, and the value it stands for.
struct FieldWord {
  std::string Word;
  int64_t Value;
};
// Every word a field's value may be given by.
using FieldWordList = std::vector<FieldWord> (*)(const SaveImage& image, const SaveField& field);

// How a screen shows the number: the stored value times Scale (troops in tens, citizens in
// hundreds, land in acres of 50); where Suffix is set, the stored value written with it
// instead (a town's gold "176,000", the capacity "150").
struct FieldForm {
  int Scale = 1;
  const char* Suffix = "";
};

struct SaveField {
  std::string Name;
  FieldGroup Group = FieldGroup::Header;
  int Offset = 0; // of the first byte
  int Width = 1;  // bytes
  bool Signed = false;
  FieldKind Kind = FieldKind::Number;
  uint8_t Mask = 0xFF;     // the bits of a one-byte number that hold it
  int Index = 0;           // the ship slot, the nation of a title or relation, the town, the entry
  int Other = 0;           // the nation a relation is towards
  bool OfItem = false;     // one of the fields of a town or log entry (Index says which)
  bool InShipSlot = false; // a ship's type or condition: nothing past the ship count
  FieldEdit Edit = FieldEdit::None;
  EditingScreen Screen = EditingScreen::Alter;
  FieldRange Range{};
  FieldMotion Motion = FieldMotion::Steps;
  bool Counter = false; // the screen's step of 1, 10 or 100 applies
  FieldStep Step = nullptr;
  FieldForm Form{};
  FieldWordOf Word = nullptr;
  FieldWordOf Brief = nullptr; // a list's shorter word, where it has one (the economy's stars)
  // The screen's text where it writes one past the words: "Level 7", a nation without a name
  // as nothing, a town outside the table as its blank name.
  FieldWordOf Written = nullptr;
  FieldWordList Words = nullptr;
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

// The fields of one group only, as SaveFields lists them.
std::vector<SaveField> GroupFields(const SaveImage& image, FieldGroup group);
// The field named `name` in `fields`; nullptr for none.
const SaveField* FindField(const std::vector<SaveField>& fields, std::string_view name);

// The value of a number field, read as its width, mask and signedness say.
int64_t FieldNumber(const SaveImage& image, const SaveField& field);
// The characters of a text field, as code page 437 bytes.
std::string FieldText(const SaveImage& image, const SaveField& field);
