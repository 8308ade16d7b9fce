#include "field_names.h"

#include <algorithm>
#include <map>

#include "field_values.h"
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

// The fewest one-character changes that turn one text into the other.
int Distance(std::string_view a, std::string_view b) {
  std::vector<int> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i);
    for (size_t j = 1; j <= b.size(); ++j) {
      const int above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// "town.<part>.<field>": the part and the field, or false.
bool SplitTown(std::string_view name, std::string_view& part, std::string_view& field) {
  constexpr std::string_view prefix = "town.";
  const size_t last = name.rfind('.');
  if (name.substr(0, prefix.size()) != prefix || last < prefix.size()) return false;
  part = name.substr(prefix.size(), last - prefix.size());
  field = name.substr(last + 1);
  return !part.empty();
}

} // namespace

FieldNames::FieldNames(const SaveImage& image, const std::vector<SaveField>& fields)
    : fields_(fields) {
  const int towns = TownsInImage(image);
  std::map<std::string, int> uses;
  for (int town = 0; town < towns; ++town) {
    allKeys_.push_back(KeyOf(TownLabel(image, town)));
    ++uses[allKeys_.back()];
  }
  for (const std::string& key : allKeys_) {
    const bool usable =
        uses[key] == 1 && !key.empty() && !AllDigits(key) && key.find('=') == std::string::npos;
    townKeys_.push_back(usable ? key : std::string());
  }
}

const std::string& FieldNames::TownKey(int town) const {
  static const std::string none;
  return town >= 0 && town < static_cast<int>(townKeys_.size()) ? townKeys_[town] : none;
}

std::string FieldNames::Display(const SaveField& field) const {
  if (field.Group != FieldGroup::Towns || !field.OfItem) return field.Name;
  const std::string& key = TownKey(field.Index);
  if (key.empty()) return field.Name;
  return "town." + key + field.Name.substr(field.Name.rfind('.'));
}

const SaveField* FieldNames::Find(std::string_view given, std::string& trouble) const {
  std::string name = LowerAscii(given);
  std::string_view part, field;
  if (SplitTown(name, part, field) && !AllDigits(part)) {
    // A town by its name: the table's name of the same field of that town.
    const std::string key = KeyOf(part);
    std::vector<int> towns;
    for (size_t t = 0; t < allKeys_.size(); ++t)
      if (allKeys_[t] == key) towns.push_back(static_cast<int>(t));
    if (towns.size() > 1) {
      trouble = "two towns are named '" + std::string(part) + "' (towns " +
                std::to_string(towns[0]) + " and " + std::to_string(towns[1]) +
                "): name the town by its number, as in town." + std::to_string(towns[0]) + "." +
                std::string(field);
      return nullptr;
    }
    if (towns.size() == 1) name = "town." + std::to_string(towns[0]) + "." + std::string(field);
  }
  for (const SaveField& f : fields_)
    if (f.Name == name) return &f;
  trouble = "no field is named '" + std::string(given) + "'";
  const std::vector<std::string> near = Nearest(LowerAscii(given));
  for (size_t i = 0; i < near.size(); ++i)
    trouble += (i == 0 ? "; did you mean " : i + 1 == near.size() ? " or " : ", ") + near[i];
  if (!near.empty()) trouble += "?";
  return nullptr;
}

std::vector<std::string> FieldNames::Nearest(const std::string& name) const {
  const int most = std::max(2, static_cast<int>(name.size()) / 4);
  std::vector<std::pair<int, std::string>> found;
  auto consider = [&](const std::string& candidate) {
    const int d = Distance(name, candidate);
    if (d <= most) found.emplace_back(d, candidate);
  };
  for (const SaveField& f : fields_) {
    consider(f.Name);
    const std::string display = Display(f);
    if (display != f.Name) consider(display);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> nearest;
  for (const auto& [d, candidate] : found) {
    if (nearest.size() == 3) break;
    if (std::find(nearest.begin(), nearest.end(), candidate) == nearest.end())
      nearest.push_back(candidate);
  }
  return nearest;
}
