/*
 * Translates between the names a user types and the names in the field table. The constructor
 * builds the town keys and the trade good's label once from the image, and the lookups afterwards
 * only read them. Find rewrites the typed name step by step into the table's form, compares it
 * exactly, and on failure explains itself with an index range or, failing that, with the nearest
 * names. Display and OtherNames go the opposite way, from a table field to what a user may read or
 * type.
 */
#include "field_names.h"

#include <algorithm>
#include <map>

#include "field_values.h"
#include "name_tables.h"
#include "near_names.h"
#include "save_layout.h"
#include "town_records.h"

namespace {

// A town's name as a part of a field name: lower case, blanks as "_".
std::string KeyOf(std::string_view text) {
  std::string key = LowerAscii(text);
  std::replace(key.begin(), key.end(), ' ', '_');
  return key;
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The names of the nations as the screens say them, for the names as the file orders them.
constexpr std::pair<std::string_view, std::string_view> NationWords[] = {
    {"spanish", "spain"}, {"english", "england"}, {"french", "france"}, {"dutch", "holland"}};

// A title's or relation's name with the nations as the screens say them ("title.dutch") in
// the table's words ("title.holland"); any other name as it is.
std::string TableWords(std::string name) {
  if (name.rfind("title.", 0) != 0 && name.rfind("relation.", 0) != 0) return name;
  std::string out;
  size_t from = 0;
  while (from <= name.size()) {
    size_t dot = name.find('.', from);
    if (dot == std::string::npos) dot = name.size();
    std::string_view part(name.data() + from, dot - from);
    // Whole parts are compared, so "relation.dutch.french" becomes "relation.holland.france",
    // while a misspelt "dutchy" stays as typed.
    for (const auto& [said, key] : NationWords)
      if (part == said) part = key;
    out += std::string(part) + (dot < name.size() ? "." : "");
    from = dot + 1;
  }
  return out;
}

// The same with the screens' words for the nations.
std::string ScreenWords(const std::string& name) {
  if (name.rfind("title.", 0) != 0 && name.rfind("relation.", 0) != 0) return name;
  std::string out = name;
  // The search resumes behind each replacement, so both nations of "relation.england.france" are
  // rewritten, giving "relation.english.french".
  for (const auto& [said, key] : NationWords)
    for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + said.size()))
      out.replace(at, key.size(), said);
  return out;
}

// "town.<part>.<field>": the part and the field, or false.
bool SplitTown(std::string_view name, std::string_view& part, std::string_view& field) {
  constexpr std::string_view prefix = "town.";
  // The last dot separates the field, so a town's name may itself contain dots. In
  // "town.havana.gold" it is at 11, giving "havana" and "gold"; in "town.gold" it is at 4, inside
  // the prefix, and the name is refused.
  const size_t last = name.rfind('.');
  if (name.substr(0, prefix.size()) != prefix || last < prefix.size()) return false;
  part = name.substr(prefix.size(), last - prefix.size());
  field = name.substr(last + 1);
  return !part.empty();
}

} // namespace

// Keeps a reference to `fields`, and Find returns pointers into it, so the vector must outlive
// this object and stay unchanged while such a pointer is in use.
FieldNames::FieldNames(const SaveImage& image, const std::vector<SaveField>& fields)
    : fields_(fields), towns_(TownsInImage(image)), entries_(LogEntriesInImage(image)) {
  // The trade good also by the alter screen's label of this game: "tobacco".
  tradeGood_ = LowerAscii(TradeGoodLabel(image.Era()));
  if (!tradeGood_.empty() && tradeGood_.back() == ':') tradeGood_.pop_back();
  const int towns = TownsInImage(image);
  std::map<std::string, int> uses;
  for (int town = 0; town < towns; ++town) {
    allKeys_.push_back(KeyOf(TownLabel(image, town)));
    ++uses[allKeys_.back()];
  }
  // A second pass, because a key's uniqueness is known only after all towns are counted. An
  // all-digit key is refused since Find reads digits as a town number. An unusable key leaves an
  // empty entry, which keeps the index equal to the town number.
  for (const std::string& key : allKeys_) {
    const bool usable =
        uses[key] == 1 && !key.empty() && !AllDigits(key) && key.find('=') == std::string::npos;
    townKeys_.push_back(usable ? key : std::string());
  }
}

const std::string& FieldNames::TownKey(int town) const {
  // Static, so that the reference returned for a town out of range stays valid.
  static const std::string none;
  return town >= 0 && town < static_cast<int>(townKeys_.size()) ? townKeys_[town] : none;
}

std::string FieldNames::Display(const SaveField& field) const {
  if (field.Group != FieldGroup::Towns || !field.OfItem) return field.Name;
  const std::string& key = TownKey(field.Index);
  if (key.empty()) return field.Name;
  // The part from the last dot on is kept with its dot: "town.12.gold" with the key "havana" gives
  // "town.havana.gold".
  return "town." + key + field.Name.substr(field.Name.rfind('.'));
}

const SaveField* FieldNames::Find(std::string_view given, std::string& trouble) const {
  std::string name = TableWords(LowerAscii(given));
  if (name == tradeGood_) name = "trade_good";
  std::string_view part, field;
  if (SplitTown(name, part, field) && !AllDigits(part)) {
    // A town by its name: the table's name of the same field of that town.
    const std::string key = KeyOf(part);
    std::vector<int> towns;
    // Searches allKeys_ rather than townKeys_, where shared names are blank, so that a shared name
    // can be reported with its town numbers instead of as unknown.
    for (size_t t = 0; t < allKeys_.size(); ++t)
      if (allKeys_[t] == key) towns.push_back(static_cast<int>(t));
    if (towns.size() > 1) {
      trouble = "two towns are named '" + std::string(part) + "' (towns " +
                std::to_string(towns[0]) + " and " + std::to_string(towns[1]) +
                "): name the town by its number, as in town." + std::to_string(towns[0]) + "." +
                std::string(field);
      return nullptr;
    }
    // `part` and `field` are views into `name`; the new string is complete before the assignment,
    // and neither view may be used after it.
    if (towns.size() == 1) name = "town." + std::to_string(towns[0]) + "." + std::string(field);
  }
  for (const SaveField& f : fields_)
    if (f.Name == name) return &f;
  trouble = "no field is named '" + std::string(given) + "'";
  const std::string range = IndexRange(name);
  if (!range.empty()) {
    trouble += ": " + range;
    return nullptr;
  }
  // The text as typed is compared, not the rewritten `name`, because the candidates include the
  // screens' words and the town names.
  const std::vector<std::string> near = Nearest(LowerAscii(given));
  for (size_t i = 0; i < near.size(); ++i)
    trouble += (i == 0 ? "; did you mean " : i + 1 == near.size() ? " or " : ", ") + near[i];
  if (!near.empty()) trouble += "?";
  return nullptr;
}

std::vector<std::string> FieldNames::OtherNames(const SaveField& field) const {
  std::vector<std::string> names;
  for (const std::string& name : {Display(field), ScreenWords(field.Name),
                                  field.Name == "trade_good" ? tradeGood_ : field.Name})
    if (name != field.Name && !name.empty() &&
        std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(name);
  return names;
}

std::string FieldNames::IndexRange(const std::string& name) const {
  const size_t first = name.find('.'), second = name.find('.', first + 1);
  if (first == std::string::npos || second == std::string::npos) return "";
  const std::string kind = name.substr(0, first),
                    index = name.substr(first + 1, second - first - 1);
  const std::string rest = name.substr(second);
  if (!AllDigits(index)) return "";
  // Only where the same field of another item is there.
  const std::string sample = kind == "town" ? "town.0" : kind + ".1";
  // If even the first item lacks the field, the number is not the mistake, and the empty answer
  // lets Find suggest names instead.
  if (std::none_of(fields_.begin(), fields_.end(),
                   [&](const SaveField& f) { return f.Name == sample + rest; }))
    return kind == "town" && towns_ == 0 ? "this game has no towns" : "";
  if (kind == "ship") return "ships 1 to " + std::to_string(Field::Slots);
  if (kind == "town") return "towns 0 to " + std::to_string(towns_ - 1);
  if (kind == "log") return "log entries 1 to " + std::to_string(entries_);
  return "";
}

std::vector<std::string> FieldNames::Nearest(const std::string& name) const {
  // A few changes at most, so only names of about the same length are compared at all.
  const int most = std::clamp(static_cast<int>(name.size()) / 4, 2, 4);
  std::vector<std::pair<int, std::string>> found;
  auto consider = [&](const std::string& candidate) {
    const int d = BoundedDistance(name, candidate, most);
    if (d <= most) found.emplace_back(d, candidate);
  };
  for (const SaveField& f : fields_) {
    consider(f.Name);
    const std::string display = Display(f);
    if (display != f.Name) consider(display);
    const std::string said = ScreenWords(f.Name);
    if (said != f.Name) consider(said);
  }
  if (!tradeGood_.empty()) consider(tradeGood_);
  // Pairs sort by distance, then by name, so the closest come first and ties have a fixed order.
  std::sort(found.begin(), found.end());
  std::vector<std::string> nearest;
  for (const auto& [d, candidate] : found) {
    if (nearest.size() == 3) break;
    if (std::find(nearest.begin(), nearest.end(), candidate) == nearest.end())
      nearest.push_back(candidate);
  }
  return nearest;
}
