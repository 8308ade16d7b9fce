#include "field_values.h"

#include <charconv>

#include "name_tables.h"
#include "save_layout.h"

bool SlotUnused(const SaveImage& image, const SaveField& field) {
  return field.InShipSlot && field.Index > image.Byte(Field::ShipCount);
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

FieldValue ValueOf(const SaveImage& image, const SaveField& field) {
  FieldValue value;
  if (field.Kind != FieldKind::Number) {
    value.IsText = true;
    value.Text = ShownText(FieldText(image, field));
    return value;
  }
  value.Number = FieldNumber(image, field);
  if (SlotUnused(image, field)) {
    value.Unused = true;
    value.Number = -1;
    if (field.Motion == FieldMotion::ShipSlot) value.Word = "None";
    return value;
  }
  if (field.Word) value.Word = field.Word(image, field, value.Number);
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
  return field.Words ? field.Words(image, field) : std::vector<FieldWord>();
}

std::string ShownNumber(const SaveField& field, int64_t value) {
  if (*field.Form.Suffix) return NumberText(static_cast<long>(value)) + field.Form.Suffix;
  return NumberText(static_cast<long>(value * field.Form.Scale));
}

std::string Shown(const SaveImage& image, const SaveField& field) {
  const FieldValue value = ValueOf(image, field);
  if (field.Written && !value.IsText && !value.Unused)
    return field.Written(image, field, value.Number);
  if (value.IsText || !value.Word.empty()) return value.IsText ? value.Text : value.Word;
  return ShownNumber(field, value.Number);
}

std::string ShownBrief(const SaveImage& image, const SaveField& field) {
  if (!field.Brief) return Shown(image, field);
  return field.Brief(image, field, FieldNumber(image, field));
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
