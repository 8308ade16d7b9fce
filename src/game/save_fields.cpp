#include "save_fields.h"

#include <algorithm>

namespace {

constexpr std::string_view NationKeys[] = {"spain", "england", "france", "holland"};

// Fields in the order they are added; a field outside the loaded bytes is left out.
class TableBuilder {
public:
  TableBuilder(const SaveImage& image, size_t expected) : image_(image) {
    fields_.reserve(expected);
  }

  // A number of `width` bytes at `offset`, for the caller to complete before the next field.
  SaveField& Number(std::string name, FieldRole role, FieldGroup group, int offset, int width = 1,
                    bool isSigned = false) {
    const bool inside = offset >= 0 && offset + width <= image_.Size();
    SaveField& f = inside ? fields_.emplace_back() : (left_ = SaveField());
    f.Name = std::move(name);
    f.Role = role;
    f.Group = group;
    f.Offset = offset;
    f.Width = width;
    f.Signed = isSigned;
    f.WriteFrom = offset;
    f.WriteTo = offset + width - 1;
    return f;
  }

  SaveField& Text(std::string name, FieldRole role, FieldGroup group, int offset, int width,
                  FieldKind kind) {
    SaveField& f = Number(std::move(name), role, group, offset, width);
    f.Kind = kind;
    return f;
  }

  std::vector<SaveField> Take() { return std::move(fields_); }

private:
  const SaveImage& image_;
  std::vector<SaveField> fields_;
  SaveField left_{}; // a field left out, completed all the same
};

// Makes `f` a field that `screen` edits within `range`.
void Edited(SaveField& f, EditingScreen screen, FieldRange range) {
  f.Edit = FieldEdit::Direct;
  f.Screen = screen;
  f.Range = range;
}

void HeaderFields(TableBuilder& t) {
  constexpr FieldGroup G = FieldGroup::Header;
  t.Text("description", FieldRole::Description, G, Header::Description, Header::DescriptionLength,
         FieldKind::ZeroEndedText);
  t.Text("captain", FieldRole::Captain, G, Header::Captain, Header::CaptainLength,
         FieldKind::ZeroEndedText);
}

void RecordFields(TableBuilder& t) {
  constexpr FieldGroup G = FieldGroup::Record;
  constexpr EditingScreen A = EditingScreen::Alter;
  Edited(t.Number("level", FieldRole::Level, G, Field::Level), A, Range::Level);
  for (int n = 0; n < 4; ++n) {
    SaveField& title =
        t.Number("title." + std::string(NationKey(n)), FieldRole::Title, G, Field::Titles + n);
    title.Index = n;
    Edited(title, A, Range::Title);
  }
  Edited(t.Number("wounds", FieldRole::Wounds, G, Field::Wounds), A, Range::Wounds);
  Edited(t.Number("skill", FieldRole::Skill, G, Field::Skill), A, Range::Skill);
  t.Number("era", FieldRole::Era, G, Field::Era);
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) {
      if (a == b) continue;
      SaveField& r =
          t.Number("relation." + std::string(NationKey(a)) + "." + std::string(NationKey(b)),
                   FieldRole::Relation, G, Field::Relations + 4 * a + b);
      r.Index = a;
      r.Other = b;
      r.Edit = FieldEdit::Direct; // cycles, so no range
      r.Screen = A;
    }
  SaveField& personal =
      t.Number("personal_gold", FieldRole::PersonalGold, G, Field::PersonalGold, 3);
  Edited(personal, A, Range::Gold);
  personal.WriteFrom = Field::PersonalGold + 1;
  Edited(t.Number("land", FieldRole::Land, G, Field::Land), A, Range::Land);
  Edited(t.Number("men", FieldRole::Men, G, Field::Men, 2, true), A, Range::Men);
  SaveField& ships = t.Number("ships", FieldRole::ShipCount, G, Field::ShipCount);
  ships.Edit = FieldEdit::Through;
  t.Number("nation", FieldRole::Nationality, G, Field::Nationality);
  SaveField& cannon = t.Number("cannon", FieldRole::Cannon, G, Field::Cannon);
  Edited(cannon, A, Range::Cannon);
  cannon.WriteTo = Field::Cannon + 1;
  Edited(t.Number("food", FieldRole::Food, G, Field::Food, 2, true), A, Range::Cargo);
  Edited(t.Number("trade_good", FieldRole::TradeGood, G, Field::TradeGood, 2, true), A,
         Range::Cargo);
  SaveField& capacity = t.Number("capacity", FieldRole::Capacity, G, Field::Capacity);
  capacity.Edit = FieldEdit::Through;
  for (int slot = 1; slot <= Field::Slots; ++slot) {
    const std::string ship = "ship." + std::to_string(slot);
    const int at = Field::Ships + slot - 1;
    SaveField& type = t.Number(ship + ".type", FieldRole::ShipType, G, at);
    type.Mask = Field::ShipTypeBits;
    type.Index = slot;
    Edited(type, A, Range::ShipType);
    SaveField& condition = t.Number(ship + ".condition", FieldRole::ShipCondition, G, at);
    condition.Mask = Field::ShipConditionBits;
    condition.Index = slot;
    Edited(condition, A, Range::ShipCondition);
  }
  SaveField& gold = t.Number("gold", FieldRole::PartyGold, G, Field::PartyGold, 3);
  Edited(gold, A, Range::Gold);
  gold.WriteFrom = Field::PartyGold + 1;
  Edited(t.Number("goods", FieldRole::Goods, G, Field::Goods, 2, true), A, Range::Cargo);
  t.Number("mission.kind", FieldRole::MissionKind, G, Field::MissionKind);
  t.Number("mission.origin", FieldRole::MissionOrigin, G, Field::MissionOrigin);
  t.Number("mission.target", FieldRole::MissionTarget, G, Field::MissionTarget);
}

void TownFields(TableBuilder& t, const SaveImage& image) {
  constexpr FieldGroup G = FieldGroup::Towns;
  constexpr EditingScreen T = EditingScreen::Towns;
  t.Number("silver_train", FieldRole::SilverTrain, G, TownPointer::SilverTrain);
  t.Number("treasure_fleet", FieldRole::TreasureFleet, G, TownPointer::TreasureFleet);
  t.Number("marked_town", FieldRole::MarkedTown, G, TownPointer::Marked);
  t.Number("town.count", FieldRole::TownCount, G, TownCountOffset(image.LogCount()));
  const int towns = TownsInImage(image);
  for (int town = 0; town < towns; ++town) {
    const std::string name = "town." + std::to_string(town) + ".";
    const int at = image.TownOffset(town);
    auto number = [&](const char* field, FieldRole role, int offset, int width = 1,
                      bool isSigned = false) -> SaveField& {
      SaveField& f = t.Number(name + field, role, G, at + offset, width, isSigned);
      f.Index = town;
      return f;
    };
    Edited(number("owner", FieldRole::Owner, TownField::Owner), T, Range::Owner);
    Edited(number("forts", FieldRole::Forts, TownField::Forts), T, Range::Forts);
    Edited(number("troops", FieldRole::Troops, TownField::Troops), T, Range::Troops);
    Edited(number("citizens", FieldRole::Citizens, TownField::Citizens), T, Range::Citizens);
    Edited(number("gold", FieldRole::TownGold, TownField::Gold, 2, true), T, Range::TownGold);
    SaveField& economy = number("economy", FieldRole::Economy, TownField::Economy);
    economy.Mask = TownField::TopBits;
    Edited(economy, T, Range::Economy);
    number("contact", FieldRole::Contact, TownField::Contact).Mask = TownField::TopBits;
    number("x", FieldRole::MapX, TownField::MapX, 2);
    number("y", FieldRole::MapY, TownField::MapY, 2);
    t.Text(name + "name", FieldRole::TownName, G, at + TownField::Name, TownField::NameLength,
           FieldKind::FixedText)
        .Index = town;
  }
}

void LogFields(TableBuilder& t, const SaveImage& image) {
  constexpr FieldGroup G = FieldGroup::Log;
  t.Number("log.count", FieldRole::LogCount, G, LogLayout::Count, 2);
  const int entries = LogEntriesInImage(image);
  for (int i = 1; i <= entries; ++i) {
    const std::string name = "log." + std::to_string(i) + ".";
    const int at = LogEntryOffset(i);
    t.Number(name + "day", FieldRole::LogDay, G, at + LogLayout::Day, 2).Index = i;
    t.Number(name + "event", FieldRole::LogEvent, G, at + LogLayout::Event).Index = i;
    t.Number(name + "param", FieldRole::LogParam, G, at + LogLayout::Param).Index = i;
  }
}

int MaskShift(uint8_t mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

} // namespace

std::string_view NationKey(int nation) {
  return nation >= 0 && nation < 4 ? NationKeys[nation] : std::string_view();
}

bool TownInImage(const SaveImage& image, int town) {
  if (!!image.Empty() || town < 0) return false;
  const int64_t first = image.TownOffset(0) + int64_t{TownField::RecordSize} * town;
  return first + TownField::Name + TownField::NameLength <= image.Size();
}

int TownsInImage(const SaveImage& image) {
  if (!!image.Empty()) return 0;
  const int64_t room = image.Size() - image.TownOffset(0) - TownField::Name - TownField::NameLength;
  const int64_t whole = room < 0 ? 0 : room / TownField::RecordSize + 1;
  return static_cast<int>(std::min<int64_t>(image.TownCount() + 1, whole));
}

int LogEntriesInImage(const SaveImage& image) {
  if (!!image.Empty()) return 0;
  const int whole = std::max(0, (image.Size() - LogLayout::FirstEntry) / LogLayout::EntrySize);
  return std::min<int>(image.LogCount(), whole);
}

std::vector<SaveField> SaveFields(const SaveImage& image) {
  if (!!image.Empty()) return {};
  TableBuilder t(image, 80 + 10 * static_cast<size_t>(TownsInImage(image)) +
                            3 * static_cast<size_t>(LogEntriesInImage(image)));
  HeaderFields(t);
  RecordFields(t);
  TownFields(t, image);
  LogFields(t, image);
  return t.Take();
}

int64_t FieldNumber(const SaveImage& image, const SaveField& field) {
  uint32_t bits = 0;
  for (int i = field.Width - 1; i >= 0; --i) bits = bits << 8 | image.Byte(field.Offset + i);
  if (field.Width == 1 && field.Mask != 0xFF) return (bits & field.Mask) >> MaskShift(field.Mask);
  if (!field.Signed) return bits;
  const uint32_t sign = 1u << (8 * field.Width - 1);
  return static_cast<int64_t>(bits ^ sign) - static_cast<int64_t>(sign);
}

std::string FieldText(const SaveImage& image, const SaveField& field) {
  std::string text;
  for (int i = 0; i < field.Width; ++i) {
    const uint8_t c = image.Byte(field.Offset + i);
    if (c == 0 && field.Kind == FieldKind::ZeroEndedText) break;
    text += static_cast<char>(c);
  }
  return text;
}
