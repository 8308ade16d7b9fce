/*
 * Lists the names of a saved game's fields with the values each accepts, as aligned text, as shell
 * completion candidates or as JSON. The three public functions start alike: they take the given
 * image, or a zeroed one when it is empty, build its field table, and pass both to Names. What
 * Names returns points into that table, so the image and the table must stay alive while the list
 * is walked. Ranged, Step and Words then decide what is said of a field, which keeps the text and
 * the JSON in agreement.
 */
#include "fields_command.h"

#include <algorithm>
#include <vector>

#include "game/field_names.h"
#include "game/field_values.h"
#include "game/save_fields.h"
#include "screen_text.h"

namespace {

using Json = nlohmann::ordered_json;

// A field as --fields lists it.
struct Listed {
  std::string name;
  // Borrowed from the caller's field vector, which must neither be resized nor destroyed while
  // this is in use.
  const SaveField* field;
};

// The game's fields, or a blank game's with "N" for the numbers of a town and a log entry.
std::vector<Listed> Names(const SaveImage& image, const std::vector<SaveField>& fields,
                          bool given) {
  std::vector<Listed> listed;
  const FieldNames names(image, fields);
  for (const SaveField& f : fields) {
    if (!given && f.OfItem) {
      const size_t dot = f.Name.find('.');
      // Replaces what stands between the first two dots: "town.3.x" has them at 4 and 6 and
      // becomes "town.N.x". An item's field name must hold a second dot, since substr throws when
      // given npos.
      listed.push_back(
          {f.Name.substr(0, dot) + ".N" + f.Name.substr(f.Name.find('.', dot + 1)), &f});
      continue;
    }
    listed.push_back({f.Name, &f});
    // Without a game, no game's towns or trade good.
    for (const std::string& other : names.OtherNames(f))
      if (given || (!f.OfItem && f.Name != "trade_good")) listed.push_back({Utf8(other), &f});
  }
  return listed;
}

std::string Word(std::string word) {
  std::replace(word.begin(), word.end(), ' ', '_');
  return Utf8(word);
}

// The words --set takes for the field, each once, in the screens' spelling.
std::vector<std::string> Words(const SaveImage& image, const SaveField& f) {
  std::vector<std::string> words;
  for (const FieldWord& w : WordsOf(image, f)) {
    const std::string word = Word(w.Word);
    // Compared after the blanks became "_", so two words that end up with the same spelling are
    // listed once.
    if (!w.Word.empty() && std::find(words.begin(), words.end(), word) == words.end())
      words.push_back(word);
  }
  return words;
}

// A cycling field is described by its words alone, so it gets no range in the text and no low,
// high or step in the JSON.
bool Ranged(const SaveField& f) {
  return f.Edit == FieldEdit::Direct && f.Motion != FieldMotion::Cycle;
}

// The range is held in stored units and multiplied by the scale for display: a range of 0 to 60
// with step 1 and scale 10 reads "0 to 600 in steps of 10".
int Step(const SaveField& f) { return f.Range.Step * f.Form.Scale; }

// "0 to 600 in steps of 10", ">= 0" for a cargo, only the free space bounds.
std::string RangeText(const SaveField& f) {
  const int64_t scale = f.Form.Scale;
  // A negative High marks a field without a fixed upper limit; FieldsJson writes null for it.
  std::string text = f.Range.High < 0 ? ">= " + std::to_string(f.Range.Low * scale)
                                      : std::to_string(f.Range.Low * scale) + " to " +
                                            std::to_string(f.Range.High * scale);
  if (Step(f) > 1) text += " in steps of " + std::to_string(Step(f));
  return text;
}

SaveImage Blank() {
  std::vector<uint8_t> bytes(6001, 0);
  return SaveImage::FromBytes(bytes);
}

} // namespace

std::string FieldsText(const SaveImage& image) {
  const bool given = !image.Empty();
  const SaveImage blank = given ? SaveImage() : Blank();
  // Binds to one of two objects without copying, so `blank` has to be a named local that outlives
  // every use of `s`.
  const SaveImage& s = given ? image : blank;
  const std::vector<SaveField> fields = SaveFields(s);
  const std::vector<Listed> listed = Names(s, fields, given);
  size_t width = 0;
  for (const Listed& l : listed) width = std::max(width, l.name.size());
  std::string out;
  for (const Listed& l : listed) {
    const SaveField& f = *l.field;
    std::string line = l.name + std::string(width + 2 - l.name.size(), ' ');
    if (f.Edit != FieldEdit::Direct) {
      line += "-";
    } else {
      const std::vector<std::string> words = Words(s, f);
      if (Ranged(f)) line += RangeText(f);
      for (size_t i = 0; i < words.size(); ++i)
        line += (i == 0 ? (Ranged(f) ? ": " : "") : ", ") + words[i];
    }
    out += line + "\n";
  }
  return out;
}

std::string FieldCompletions(const SaveImage& image, const std::string& word) {
  const bool given = !image.Empty();
  const SaveImage blank = given ? SaveImage() : Blank();
  const SaveImage& s = given ? image : blank;
  const std::vector<SaveField> fields = SaveFields(s);
  const size_t eq = word.find('=');
  std::vector<std::string> found;
  // Many fields share a prefix such as "town.3.", so a candidate is kept only the first time, in
  // table order.
  auto offer = [&found](std::string candidate) {
    if (std::find(found.begin(), found.end(), candidate) == found.end())
      found.push_back(std::move(candidate));
  };
  for (const Listed& l : Names(s, fields, given)) {
    if (l.field->Edit != FieldEdit::Direct) continue;
    if (eq != std::string::npos) {
      // Once an "=" is typed, the text before it must be the whole name; a mere prefix offers no
      // values.
      if (word.compare(0, eq, l.name) != 0 || l.name.size() != eq) continue;
      for (std::string w : Words(s, *l.field)) {
        for (char& c : w)
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (w.compare(0, word.size() - eq - 1, word, eq + 1) == 0) offer(l.name + "=" + w);
      }
    } else if (l.name.compare(0, word.size(), word) == 0) {
      // Searching from the end of the typed word stops at the next dot: "to" gives "town.", and
      // "town." gives "town.3." from "town.3.x". With no dot left, the name is complete and gets
      // its "=".
      const size_t dot = l.name.find('.', word.size());
      offer(dot == std::string::npos ? l.name + "=" : l.name.substr(0, dot + 1));
    }
  }
  std::string out;
  for (const std::string& f : found) out += f + "\n";
  return out;
}

Json FieldsJson(const SaveImage& image) {
  const bool given = !image.Empty();
  const SaveImage blank = given ? SaveImage() : Blank();
  const SaveImage& s = given ? image : blank;
  const std::vector<SaveField> fields = SaveFields(s);
  Json list = Json::array();
  for (const Listed& l : Names(s, fields, given)) {
    const SaveField& f = *l.field;
    Json j;
    j["name"] = l.name;
    j["editable"] = f.Edit == FieldEdit::Direct;
    if (Ranged(f)) {
      j["low"] = int64_t{f.Range.Low} * f.Form.Scale;
      j["high"] = f.Range.High < 0 ? Json(nullptr) : Json(int64_t{f.Range.High} * f.Form.Scale);
      j["step"] = Step(f);
    }
    // Present for each editable field, as an empty array when it has no words.
    if (f.Edit == FieldEdit::Direct) j["words"] = Words(s, f);
    list.push_back(std::move(j));
  }
  Json doc;
  doc["format"] = 2;
  doc["fields"] = std::move(list);
  return doc;
}
