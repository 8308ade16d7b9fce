/*
 * Builds a table that describes the fields of one loaded image, then reads values out of the image
 * through those descriptions. The builder functions run group by group over a TableBuilder, which
 * drops what does not fit in the loaded bytes, and fill in how each field is shown and edited.
 * Edits are function pointers: small adapters give the differing rule functions one common
 * signature and take slot, nation or town from the field itself. The offsets of towns depend on
 * the length of the log in the image, so a table belongs to the image it was built from.
 */
#include "save_fields.h"

#include <algorithm>

#include "name_tables.h"
#include "record_rules.h"
#include "town_records.h"
#include "town_rules.h"

namespace {

constexpr std::string_view NationKeys[] = {"spain", "england", "france", "holland"};

// Fields in the order they are added; a field outside the loaded bytes is left out.
class TableBuilder {
public:
  // Keeps a reference to the image, which must outlive the builder. `expected` only saves
  // reallocations; the table may grow past it.
  TableBuilder(const SaveImage& image, size_t expected) : image_(image) {
    fields_.reserve(expected);
  }

  // A number of `width` bytes at `offset`, for the caller to complete before the next field.
  SaveField& Number(std::string name, FieldGroup group, int offset, int width = 1,
                    bool isSigned = false) {
    // The whole width must fit: a two-byte field whose second byte lies past the end is left out.
    const bool inside = offset >= 0 && offset + width <= image_.Size();
    // The reference points into the vector, and a later emplace_back may move the elements, so
    // finish one field before asking for the next. A field that does not fit goes to left_, so
    // callers can fill it in without a test and it never reaches the table.
    SaveField& f = inside ? fields_.emplace_back() : (left_ = SaveField());
    f.Name = std::move(name);
    f.Group = group;
    f.Offset = offset;
    f.Width = width;
    f.Signed = isSigned;
    // By default an edit may write exactly the field's own bytes; callers widen or narrow this
    // where the rule does otherwise.
    f.WriteFrom = offset;
    f.WriteTo = offset + width - 1;
    return f;
  }

  SaveField& Text(std::string name, FieldGroup group, int offset, int width, FieldKind kind) {
    SaveField& f = Number(std::move(name), group, offset, width);
    f.Kind = kind;
    return f;
  }

  // Moves the table out, so it is the last call on a builder.
  std::vector<SaveField> Take() { return std::move(fields_); }

private:
  const SaveImage& image_;
  std::vector<SaveField> fields_;
  SaveField left_{}; // a field left out, completed all the same
};

// The edit rules, as the table calls them.
template <unsigned (*Rule)(SaveImage&, Way)>
unsigned Plain(SaveImage& s, const SaveField&, Way way, int) {
  // The rule is a template argument, so each instance is an ordinary function that fits FieldStep.
  // The count is dropped because these rules move by a fixed step.
  return Rule(s, way);
}
template <unsigned (*Rule)(SaveImage&, Way, int)>
unsigned Counted(SaveImage& s, const SaveField&, Way way, int count) {
  return Rule(s, way, count);
}
unsigned CargoStep(SaveImage& s, const SaveField& f, Way way, int count) {
  // One adapter serves food, goods and the trade good, since the field's own offset tells them
  // apart.
  return CargoRule(s, f.Offset, way, count);
}
unsigned TitleStep(SaveImage& s, const SaveField& f, Way way, int) {
  return TitleRule(s, f.Index, way);
}
unsigned ShipTypeStep(SaveImage& s, const SaveField& f, Way way, int) {
  return ShipTypeRule(s, f.Index, way);
}
unsigned ConditionStep(SaveImage& s, const SaveField& f, Way way, int) {
  return ConditionRule(s, f.Index, way);
}
unsigned RelationStep(SaveImage& s, const SaveField& f, Way, int) {
  // The direction is ignored: lowering and raising both move the relation on by one place in its
  // cycle.
  return RelationRule(s, f.Index, f.Other);
}
unsigned TownStep(SaveImage& s, const SaveField& f, Way way, int) {
  // The field holds its offset in the file, while the town rule is given the offset within the
  // town's record, so the start of the record is taken off again.
  const int field = f.Offset - s.TownOffset(f.Index);
  return StepTownField(s, f.Index, field, f.Range, way == Way::Lower) ? Group::Town : Group::None;
}
unsigned EconomyStep(SaveImage& s, const SaveField& f, Way way, int) {
  return StepTownEconomy(s, f.Index, way == Way::Lower) ? Group::Town : Group::None;
}
unsigned TownGoldStep(SaveImage& s, const SaveField& f, Way way, int) {
  return StepTownGold(s, f.Index, way == Way::Lower) ? Group::Town : Group::None;
}

// The words of the screens. A value a table has no word for shows as its number.
bool InRange(const SaveField& f, int64_t v) { return v >= f.Range.Low && v <= f.Range.High; }
std::string LevelWord(const SaveImage&, const SaveField& f, int64_t v) {
  return InRange(f, v) ? LevelText(static_cast<uint8_t>(v)) : "";
}
std::string TitleWord(const SaveImage&, const SaveField& f, int64_t v) {
  return InRange(f, v) ? TitleRank(static_cast<uint8_t>(v)) : "";
}
std::string SkillWord(const SaveImage&, const SaveField& f, int64_t v) {
  return InRange(f, v) ? SkillText(static_cast<uint8_t>(v)) : "";
}
std::string EraWord(const SaveImage&, const SaveField&, int64_t v) {
  return NumberText(EraYear(static_cast<uint8_t>(v))) + "s";
}
// A relation in words; the politics grid shows its letter.
std::string RelationWord(const SaveImage&, const SaveField&, int64_t v) {
  // Agrees with RelationRule, which also treats values other than 1 and 255 as peace.
  return v == 1 ? "allied" : v == 255 ? "war" : "peace";
}
std::string RelationLetterWord(const SaveImage&, const SaveField&, int64_t v) {
  return std::string(1, RelationLetter(static_cast<uint8_t>(v)));
}
std::string NationWord(const SaveImage&, const SaveField&, int64_t v) {
  return NationName(static_cast<uint8_t>(v));
}
std::string ShipTypeWord(const SaveImage& s, const SaveField&, int64_t v) {
  // The words depend on the era of the image, so the same type number can read differently in
  // another game.
  return ShipTypeText(static_cast<uint8_t>(v), s.Era());
}
std::string ConditionWord(const SaveImage&, const SaveField&, int64_t v) {
  // FieldNumber hands over the condition shifted down, so it is moved back to the upper four bits
  // where the ship byte keeps it: 3 becomes 48.
  return ConditionText(static_cast<uint8_t>(v << 4));
}
std::string MissionWord(const SaveImage&, const SaveField&, int64_t v) {
  return v == 0 ? "NONE" : MissionText(static_cast<uint8_t>(v));
}
std::string LevelScreen(const SaveImage&, const SaveField&, int64_t v) {
  // Has no range test, unlike LevelWord, so a level outside the table is still written as the
  // screen writes it.
  return LevelText(static_cast<uint8_t>(v));
}
std::string TownScreen(const SaveImage& s, const SaveField&, int64_t v) {
  return TownLabel(s, static_cast<int>(v));
}
// The marked town: none past the table, as the map marks none.
std::string MarkedWord(const SaveImage& s, const SaveField&, int64_t v) {
  return TownListed(s, static_cast<int>(v)) ? TownLabel(s, static_cast<int>(v)) : "none";
}
std::string TownWord(const SaveImage& s, const SaveField&, int64_t v) {
  // The label is asked for only when the town's record lies inside the loaded bytes; otherwise the
  // word is empty and the number is shown.
  return TownInImage(s, static_cast<int>(v)) ? TownLabel(s, static_cast<int>(v)) : "";
}
std::string SilverTrainWord(const SaveImage& s, const SaveField&, int64_t) {
  // The text is made from the image and the value passed in is ignored, so this describes the
  // current state only, not some other value of the field.
  return ShownText(SilverTrainText(s));
}
std::string TreasureFleetWord(const SaveImage& s, const SaveField&, int64_t) {
  return ShownText(TreasureFleetText(s));
}
std::string EconomyWord(const SaveImage&, const SaveField&, int64_t v) {
  return EconomyLongText(static_cast<int>(v));
}
std::string EconomyStars(const SaveImage&, const SaveField&, int64_t v) {
  return EconomyShortText(static_cast<int>(v));
}
std::string ContactWord(const SaveImage&, const SaveField&, int64_t v) {
  return ContactText(static_cast<int>(v));
}

// Every value of the range by its word, and by its brief word too.
std::vector<FieldWord> RangeWords(const SaveImage& s, const SaveField& f) {
  std::vector<FieldWord> words;
  // Word must be set before the list is asked for. A range with a negative High, such as the
  // cargo's, gives an empty list.
  for (int64_t v = f.Range.Low; v <= f.Range.High; ++v) words.push_back({f.Word(s, f, v), v});
  // Brief is looked up when the list is built, not when the field is described, so it may be set
  // after Worded. The economy's range of 0 to 3 gives four long words and then four short ones.
  if (f.Brief)
    for (int64_t v = f.Range.Low; v <= f.Range.High; ++v) words.push_back({f.Brief(s, f, v), v});
  return words;
}
std::vector<FieldWord> ShipTypeWords(const SaveImage& s, const SaveField& f) {
  std::vector<FieldWord> words = RangeWords(s, f);
  // Stands for a slot without a ship; -1 cannot clash with a type, which runs from 0 to 7.
  words.push_back({"None", -1});
  return words;
}
std::vector<FieldWord> RelationWords(const SaveImage&, const SaveField&) {
  // Listed by hand because a relation has no range: RangeWords would run over the default 0 to 0
  // and give peace alone. Keep the values in line with RelationWord.
  return {{"peace", 0}, {"allied", 1}, {"war", 255}, {"P", 0}, {"A", 1}, {"W", 255}};
}

// Makes `f` a field that `screen` edits within `range` by `step`.
void Edited(SaveField& f, EditingScreen screen, FieldRange range, FieldStep step) {
  f.Edit = FieldEdit::Direct;
  f.Screen = screen;
  // Of the step functions here only TownStep passes this range on. The others call rules that are
  // not given it, so changing a range for one field here does not change what its edit allows.
  f.Range = range;
  f.Step = step;
}

// Without a word list the field still shows its word, but offers no list of words for its values.
void Worded(SaveField& f, FieldWordOf word, FieldWordList words = nullptr) {
  f.Word = word;
  f.Words = words;
}

void HeaderFields(TableBuilder& t) {
  constexpr FieldGroup G = FieldGroup::Header;
  t.Text("description", G, Header::Description, Header::DescriptionLength,
         FieldKind::ZeroEndedText);
  t.Text("captain", G, Header::Captain, Header::CaptainLength, FieldKind::ZeroEndedText);
}

void RecordFields(TableBuilder& t) {
  constexpr FieldGroup G = FieldGroup::Record;
  constexpr EditingScreen A = EditingScreen::Alter;
  SaveField& level = t.Number("level", G, Field::Level);
  Edited(level, A, Range::Level, Plain<LevelRule>);
  Worded(level, LevelWord, RangeWords);
  // LevelWord leaves a level past 3 without a word; this one gives the screen's text for it.
  level.Written = LevelScreen;
  for (int n = 0; n < 4; ++n) {
    SaveField& title = t.Number("title." + std::string(NationKey(n)), G, Field::Titles + n);
    title.Index = n;
    Edited(title, A, Range::Title, TitleStep);
    Worded(title, TitleWord, RangeWords);
  }
  Edited(t.Number("wounds", G, Field::Wounds), A, Range::Wounds, Plain<WoundsRule>);
  SaveField& skill = t.Number("skill", G, Field::Skill);
  Edited(skill, A, Range::Skill, Plain<SkillRule>);
  Worded(skill, SkillWord, RangeWords);
  // Only a word is set, so the field stays read-only.
  t.Number("era", G, Field::Era).Word = EraWord;
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) {
      // A nation has no relation with itself, which leaves 12 fields. Each direction is a field of
      // its own: spain to france is at offset 2 of the grid and france to spain at 8, and an edit
      // of either writes both.
      if (a == b) continue;
      SaveField& r =
          t.Number("relation." + std::string(NationKey(a)) + "." + std::string(NationKey(b)), G,
                   Field::Relations + 4 * a + b);
      r.Index = a;
      r.Other = b;
      // Cycles, so no range.
      r.Edit = FieldEdit::Direct;
      r.Screen = A;
      r.Step = RelationStep;
      r.Motion = FieldMotion::Cycle;
      Worded(r, RelationWord, RelationWords);
      r.Brief = RelationLetterWord;
    }
  SaveField& personal = t.Number("personal_gold", G, Field::PersonalGold, 3);
  Edited(personal, A, Range::Gold, Plain<PersonalGoldRule>);
  // StepGold writes only the upper two of the three bytes.
  personal.WriteFrom = Field::PersonalGold + 1;
  SaveField& land = t.Number("land", G, Field::Land);
  Edited(land, A, Range::Land, Plain<LandRule>);
  // A stored 3 is shown as 150.
  land.Form = {50};
  SaveField& men = t.Number("men", G, Field::Men, 2, true);
  Edited(men, A, Range::Men, Counted<MenRule>);
  men.Counter = true;
  // The count changes when ShipTypeRule adds or removes a ship, so it has no step of its own.
  t.Number("ships", G, Field::ShipCount).Edit = FieldEdit::Through;
  SaveField& nation = t.Number("nation", G, Field::Nationality);
  nation.Word = nation.Written = NationWord;
  SaveField& cannon = t.Number("cannon", G, Field::Cannon);
  Edited(cannon, A, Range::Cannon, Counted<CannonRule>);
  cannon.Counter = true;
  // The field is read as one byte, but CannonRule steps the 16-bit word that starts there.
  cannon.WriteTo = Field::Cannon + 1;
  for (auto [name, offset] : {std::pair{"food", Field::Food}, {"trade_good", Field::TradeGood}}) {
    // Read as signed, the same way StepDown and StepUp compare the word.
    SaveField& cargo = t.Number(name, G, offset, 2, true);
    Edited(cargo, A, Range::Cargo, CargoStep);
    cargo.Counter = true;
  }
  SaveField& capacity = t.Number("capacity", G, Field::Capacity);
  capacity.Edit = FieldEdit::Through;
  // The suffix is written after the stored number: 18 shows as 180.
  capacity.Form = {10, "0"};
  // All slots are listed whatever the ship count is; InShipSlot marks the fields that mean nothing
  // past that count.
  for (int slot = 1; slot <= Field::Slots; ++slot) {
    const std::string ship = "ship." + std::to_string(slot);
    const int at = Field::Ships + slot - 1;
    SaveField& type = t.Number(ship + ".type", G, at);
    type.Mask = Field::ShipTypeBits;
    type.Index = slot;
    type.InShipSlot = true;
    type.Motion = FieldMotion::ShipSlot;
    Edited(type, A, Range::ShipType, ShipTypeStep);
    Worded(type, ShipTypeWord, ShipTypeWords);
    // Shares its byte with the type above, and the masks keep the two apart. Each edit leaves the
    // other's bits as they are.
    SaveField& condition = t.Number(ship + ".condition", G, at);
    condition.Mask = Field::ShipConditionBits;
    condition.Index = slot;
    condition.InShipSlot = true;
    Edited(condition, A, Range::ShipCondition, ConditionStep);
    Worded(condition, ConditionWord, RangeWords);
  }
  SaveField& gold = t.Number("gold", G, Field::PartyGold, 3);
  Edited(gold, A, Range::Gold, Plain<PartyGoldRule>);
  gold.WriteFrom = Field::PartyGold + 1;
  SaveField& goods = t.Number("goods", G, Field::Goods, 2, true);
  Edited(goods, A, Range::Cargo, CargoStep);
  goods.Counter = true;
  t.Number("mission.kind", G, Field::MissionKind).Word = MissionWord;
  for (auto [name, offset] : {std::pair{"mission.origin", Field::MissionOrigin},
                              {"mission.target", Field::MissionTarget}}) {
    SaveField& town = t.Number(name, G, offset);
    town.Word = TownWord;
    town.Written = TownScreen;
  }
}

void TownFields(TableBuilder& t, const SaveImage& image) {
  constexpr FieldGroup G = FieldGroup::Towns;
  constexpr EditingScreen T = EditingScreen::Towns;
  SaveField& silver = t.Number("silver_train", G, TownPointer::SilverTrain);
  silver.Word = silver.Written = SilverTrainWord;
  SaveField& fleet = t.Number("treasure_fleet", G, TownPointer::TreasureFleet);
  fleet.Word = fleet.Written = TreasureFleetWord;
  t.Number("marked_town", G, TownPointer::Marked).Word = MarkedWord;
  // The count lies behind the log, so its place moves with the number of log entries.
  t.Number("town.count", G, TownCountOffset(image.LogCount()));
  const int towns = TownsInImage(image);
  for (int town = 0; town < towns; ++town) {
    const std::string name = "town." + std::to_string(town) + ".";
    const int at = image.TownOffset(town);
    // Adds a number of this town, turning an offset within the record into one in the file and
    // marking the field with its town.
    auto number = [&](const char* field, int offset, int width = 1,
                      bool isSigned = false) -> SaveField& {
      SaveField& f = t.Number(name + field, G, at + offset, width, isSigned);
      f.Index = town;
      f.OfItem = true;
      return f;
    };
    SaveField& owner = number("owner", TownField::Owner);
    Edited(owner, T, Range::Owner, TownStep);
    Worded(owner, NationWord, RangeWords);
    owner.Written = NationWord;
    Edited(number("forts", TownField::Forts), T, Range::Forts, TownStep);
    SaveField& troops = number("troops", TownField::Troops);
    Edited(troops, T, Range::Troops, TownStep);
    troops.Form = {10};
    SaveField& citizens = number("citizens", TownField::Citizens);
    Edited(citizens, T, Range::Citizens, TownStep);
    citizens.Form = {100};
    SaveField& gold = number("gold", TownField::Gold, 2, true);
    // The edit goes through TownGoldStep rather than TownStep, so this range is not handed to the
    // rule.
    Edited(gold, T, Range::TownGold, TownGoldStep);
    gold.Form = {1000, ",000"};
    SaveField& economy = number("economy", TownField::Economy);
    // The value is read from these bits and shifted down, so the range of 0 to 3 applies to the
    // shifted number, not to the byte.
    economy.Mask = TownField::TopBits;
    Edited(economy, T, Range::Economy, EconomyStep);
    Worded(economy, EconomyWord, RangeWords);
    economy.Brief = EconomyStars;
    SaveField& contact = number("contact", TownField::Contact);
    contact.Mask = TownField::TopBits;
    contact.Word = ContactWord;
    // Signed: the map places a town at x -5 as well.
    number("x", TownField::MapX, 2, true);
    number("y", TownField::MapY, 2, true);
    SaveField& label =
        t.Text(name + "name", G, at + TownField::Name, TownField::NameLength, FieldKind::FixedText);
    label.Index = town;
    label.OfItem = true;
  }
}

void LogFields(TableBuilder& t, const SaveImage& image) {
  constexpr FieldGroup G = FieldGroup::Log;
  t.Number("log.count", G, LogLayout::Count, 2);
  const int entries = LogEntriesInImage(image);
  // Log entries are numbered from 1, towns from 0.
  for (int i = 1; i <= entries; ++i) {
    const std::string name = "log." + std::to_string(i) + ".";
    const int at = LogEntryOffset(i);
    struct Part {
      const char* field;
      int offset, width;
    };
    for (const Part& p : {Part{"day", LogLayout::Day, 2}, Part{"event", LogLayout::Event, 1},
                          Part{"param", LogLayout::Param, 1}}) {
      SaveField& f = t.Number(name + p.field, G, at + p.offset, p.width);
      f.Index = i;
      f.OfItem = true;
    }
  }
}

int MaskShift(uint8_t mask) {
  int shift = 0;
  // The test for zero ends the loop for an empty mask, which gives a shift of 0. A mask of 0xC0
  // gives 6.
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

} // namespace

std::string_view NationKey(int nation) {
  // Numbers outside 0 to 3 give an empty name.
  return nation >= 0 && nation < 4 ? NationKeys[nation] : std::string_view();
}

bool TownInImage(const SaveImage& image, int town) {
  if (image.Empty() || town < 0) return false;
  // Worked out in 64 bits so that a very large town number cannot overflow and seem to fit.
  const int64_t first = image.TownOffset(0) + int64_t{TownField::RecordSize} * town;
  // Only the bytes up to the end of the name have to be loaded, so a last record cut off after its
  // name still counts.
  return first + TownField::Name + TownField::NameLength <= image.Size();
}

int TownsInImage(const SaveImage& image) {
  if (image.Empty()) return 0;
  const int64_t room = image.Size() - image.TownOffset(0) - TownField::Name - TownField::NameLength;
  // room is what is left after the name of town 0, so a room of 0 still means one town. A negative
  // room is caught first, because division rounds towards zero and -5 would also give one.
  const int64_t whole = room < 0 ? 0 : room / TownField::RecordSize + 1;
  // Town number TownCount is included, hence the + 1: a count of 30 gives 31 towns if their
  // records are loaded.
  return static_cast<int>(std::min<int64_t>(image.TownCount() + 1, whole));
}

int LogEntriesInImage(const SaveImage& image) {
  if (image.Empty()) return 0;
  // The division drops an entry that is only partly loaded, and max covers an image that ends
  // before the first entry.
  const int whole = std::max(0, (image.Size() - LogLayout::FirstEntry) / LogLayout::EntrySize);
  return std::min<int>(image.LogCount(), whole);
}

std::vector<SaveField> GroupFields(const SaveImage& image, FieldGroup group) {
  if (image.Empty()) return {};
  TableBuilder t(image, 80);
  switch (group) {
  case FieldGroup::Header: HeaderFields(t); break;
  case FieldGroup::Record: RecordFields(t); break;
  case FieldGroup::Towns: TownFields(t, image); break;
  case FieldGroup::Log: LogFields(t, image); break;
  }
  return t.Take();
}

// The pointer goes into the caller's vector and holds only as long as that vector is neither
// changed nor destroyed.
const SaveField* FindField(const std::vector<SaveField>& fields, std::string_view name) {
  for (const SaveField& f : fields)
    if (f.Name == name) return &f;
  return nullptr;
}

std::vector<SaveField> SaveFields(const SaveImage& image) {
  if (image.Empty()) return {};
  // Ten fields for each town and three for each log entry; the 80 has room for the fields that
  // occur once.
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
  // Goes from the last byte to the first, as the lowest byte is stored first: bytes 0x34 0x12 give
  // 0x1234.
  for (int i = field.Width - 1; i >= 0; --i) bits = bits << 8 | image.Byte(field.Offset + i);
  // The mask counts for one-byte fields only, and a masked value is never signed.
  if (field.Width == 1 && field.Mask != 0xFF) return (bits & field.Mask) >> MaskShift(field.Mask);
  if (!field.Signed) return bits;
  const uint32_t sign = 1u << (8 * field.Width - 1);
  // Flipping the sign bit and taking its weight off extends the sign for the field's width: 0xFFFB
  // becomes 32763 - 32768 = -5.
  return static_cast<int64_t>(bits ^ sign) - static_cast<int64_t>(sign);
}

std::string FieldText(const SaveImage& image, const SaveField& field) {
  std::string text;
  for (int i = 0; i < field.Width; ++i) {
    const uint8_t c = image.Byte(field.Offset + i);
    // Fixed text keeps its zero bytes, so its length is always Width.
    if (c == 0 && field.Kind == FieldKind::ZeroEndedText) break;
    text += static_cast<char>(c);
  }
  return text;
}
