#include "field_values.h"

#include <charconv>

#include "name_tables.h"
#include "record_fields.h"
#include "town_records.h"

namespace {

// The words of a number, as the screens show it; empty where a screen shows the number itself
// or a value the tables have no word for.
std::string WordOf(const SaveImage& image, const SaveField& field, int64_t v) {
  const uint8_t byte = static_cast<uint8_t>(v);
  const auto in = [v](FieldRange r) { return v >= r.Low && v <= r.High; };
  switch (field.Role) {
  case FieldRole::Level: return in(Range::Level) ? LevelText(byte) : "";
  case FieldRole::Title: return in(Range::Title) ? TitleRank(byte) : "";
  case FieldRole::Skill: return in(Range::Skill) ? SkillText(byte) : "";
  case FieldRole::Era: return NumberText(EraYear(byte)) + "s";
  case FieldRole::Relation: return std::string(1, RelationLetter(byte));
  case FieldRole::Nationality:
  case FieldRole::Owner: return NationName(byte);
  case FieldRole::ShipType: return ShipTypeText(byte, image.Era());
  case FieldRole::ShipCondition: return ConditionText(static_cast<uint8_t>(byte << 4));
  case FieldRole::MissionKind: return byte == 0 ? "NONE" : MissionText(byte);
  case FieldRole::MissionOrigin:
  case FieldRole::MissionTarget:
  case FieldRole::MarkedTown: return TownInImage(image, byte) ? TownLabel(image, byte) : "";
  case FieldRole::SilverTrain: return ShownText(SilverTrainText(image));
  case FieldRole::TreasureFleet: return ShownText(TreasureFleetText(image));
  case FieldRole::Economy: return EconomyLongText(static_cast<int>(v));
  case FieldRole::Contact: return ContactText(static_cast<int>(v));
  default: return "";
  }
}

} // namespace

bool SlotUnused(const SaveImage& image, const SaveField& field) {
  return (field.Role == FieldRole::ShipType || field.Role == FieldRole::ShipCondition) &&
         field.Index > image.Byte(Field::ShipCount);
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

std::string ShownText(std::string bytes) {
  for (char& c : bytes)
    if (c == 0) c = ' ';
  while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
  return bytes;
}

std::string TownLabel(const SaveImage& image, int town) {
  return ShownText(image.TownName(static_cast<uint8_t>(town)));
}

FieldValue ValueOf(const SaveImage& image, const SaveField& field) {
  FieldValue value;
  if (field.Kind != FieldKind::Number) {
    value.IsText = true;
    value.Text = field.Role == FieldRole::TownName ? TownLabel(image, field.Index)
                                                   : ShownText(FieldText(image, field));
    return value;
  }
  value.Number = FieldNumber(image, field);
  if (SlotUnused(image, field)) {
    value.Unused = true;
    value.Number = -1;
    if (field.Role == FieldRole::ShipType) value.Word = "None";
    return value;
  }
  value.Word = WordOf(image, field, value.Number);
  return value;
}

std::string ValueText(const FieldValue& value) {
  if (value.IsText) return "\"" + value.Text + "\"";
  if (value.Unused && value.Word.empty()) return "-";
  return value.Word.empty() ? NumberText(static_cast<long>(value.Number)) : value.Word;
}

bool SameValue(const FieldValue& a, const FieldValue& b) {
  if (a.IsText || b.IsText) return a.IsText == b.IsText && a.Text == b.Text;
  // The bytes of an unused ship slot are no value of the game.
  if (a.Unused || b.Unused) return a.Unused == b.Unused;
  return a.Number == b.Number && a.Word == b.Word;
}

std::vector<FieldWord> WordsOf(const SaveImage& image, const SaveField& field) {
  std::vector<FieldWord> words;
  const auto each = [&](FieldRange r) {
    for (int64_t v = r.Low; v <= r.High; ++v) words.push_back({WordOf(image, field, v), v});
  };
  switch (field.Role) {
  case FieldRole::Level: each(Range::Level); break;
  case FieldRole::Title: each(Range::Title); break;
  case FieldRole::Skill: each(Range::Skill); break;
  case FieldRole::Owner: each(Range::Owner); break;
  case FieldRole::ShipType:
    each(Range::ShipType);
    words.push_back({"None", -1});
    break;
  case FieldRole::ShipCondition: each(Range::ShipCondition); break;
  case FieldRole::Economy:
    each(Range::Economy);
    // The towns list's short texts too.
    for (int level = Range::Economy.Low; level <= Range::Economy.High; ++level)
      words.push_back({EconomyShortText(level), level});
    break;
  case FieldRole::Relation:
    words = {{"P", 0}, {"A", 1}, {"W", 255}, {"peace", 0}, {"allied", 1}, {"war", 255}};
    break;
  default: break;
  }
  return words;
}

std::optional<int64_t> ParseValue(const SaveImage& image, const SaveField& field,
                                  std::string_view text) {
  int64_t number = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, number);
  if (!text.empty() && error == std::errc() && at == end) return number;
  const std::string wanted = LowerAscii(text);
  for (const FieldWord& w : WordsOf(image, field))
    if (!w.Word.empty() && LowerAscii(w.Word) == wanted) return w.Value;
  return std::nullopt;
}
