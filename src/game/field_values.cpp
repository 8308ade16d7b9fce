/*
 * Turns a field's stored number or text into what a user reads, and typed text back into a stored
 * number. ValueOf gathers the parts into one FieldValue, which ValueText prints and SameValue
 * compares. Shown and ShownBrief follow the screens' form instead, letting a field's own Written
 * or Brief function take over where it has one. ParseValue reverses the scaling that ValueOf
 * applies, so a stored 55 at scale 10 is shown and accepted as 550.
 */
#include "field_values.h"

#include <algorithm>
#include <charconv>

#include "name_tables.h"
#include "save_layout.h"

bool SlotUnused(const SaveImage& image, const SaveField& field) {
  // Slots count from 1: with three ships, Index 3 is in use and Index 4 is not.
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
  value.Shown = value.Number * field.Form.Scale;
  // Must come before the word lookup below, so that the bytes of an unused slot are never turned
  // into a word.
  if (SlotUnused(image, field)) {
    value.Unused = true;
    value.Number = value.Shown = -1;
    if (field.Motion == FieldMotion::ShipSlot) value.Word = "None";
    return value;
  }
  if (field.Word) value.Word = field.Word(image, field, value.Number);
  return value;
}

std::string ValueText(const FieldValue& value) {
  if (value.IsText) return "\"" + value.Text + "\"";
  if (value.Unused && value.Word.empty()) return "-";
  return value.Word.empty() ? NumberText(static_cast<long>(value.Shown)) : value.Word;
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
  // The suffix stands in for the scale: a field that has one is written with its stored number
  // unscaled.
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
  // Brief gets the number as stored, without the -1 that ValueOf puts in for an unused slot.
  return field.Brief(image, field, FieldNumber(image, field));
}

std::string StepName(int scale) {
  switch (scale) {
  case 10: return "tens";
  case 50: return "fifties";
  case 100: return "hundreds";
  case 1000: return "thousands";
  default: return "steps of " + NumberText(scale);
  }
}

std::optional<int64_t> ParseValue(const SaveImage& image, const SaveField& field,
                                  std::string_view text, std::string* offStep) {
  int64_t number = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, number);
  // Beyond what any field holds (or 64 bits): as far as a field could go, which every field
  // refuses with its range, and small enough that sums of such targets cannot overflow.
  constexpr int64_t Most = int64_t{1} << 48, Least = -Most;
  if (!text.empty() && error == std::errc::result_out_of_range && at == end)
    return text[0] == '-' ? Least : Most;
  // The number must fill the whole text; "12x" falls through to the words.
  if (!text.empty() && error == std::errc() && at == end) {
    const int scale = field.Form.Scale;
    if (number < Least || number > Most) return number < 0 ? Least : Most;
    if (number % scale == 0) return number / scale;
    if (offStep) {
      const std::string name = field.Name.substr(field.Name.rfind('.') + 1);
      // Division truncates toward zero, so negative numbers need one step less: at scale 10, 555
      // gives 550 and 560, and -555 gives -560 and -550.
      const int64_t below = number / scale * scale - (number < 0 ? scale : 0);
      *offStep = name + (name.back() == 's' ? " go" : " goes") + " in " + StepName(scale) + ": " +
                 NumberText(static_cast<long>(below)) + " or " +
                 NumberText(static_cast<long>(below + scale));
    }
    // A whole number off the step ends here and is not tried as a word.
    return std::nullopt;
  }
  std::string wanted = LowerAscii(text);
  std::replace(wanted.begin(), wanted.end(), '_', ' ');
  // A word that is listed twice gives the value listed first.
  for (const FieldWord& w : WordsOf(image, field))
    if (!w.Word.empty() && LowerAscii(w.Word) == wanted) return w.Value;
  return std::nullopt;
}
