#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "save_fields.h"
#include "save_image.h"

// The names a field answers to on the command line: its name in the table (`town.12.gold`),
// case-blind; a title or relation also with the nations as the screens say them
// (`title.dutch`, `relation.english.french`); the trade good also by its label in this game
// (`tobacco`); and a town also by its name (`town.havana.gold`, a blank written as a blank or
// "_") while no other town of the game shares it.
class FieldNames {
public:
  FieldNames(const SaveImage& image, const std::vector<SaveField>& fields);

  // The field `name` stands for; nullptr with a one-line reason (and the nearest names, when
  // there are any) when none does.
  const SaveField* Find(std::string_view name, std::string& trouble) const;
  // The name a listing uses: a town by its name where that is unique, else by its number.
  std::string Display(const SaveField& field) const;
  // Every other name the field answers to: its town's name (as Display), the nations as the
  // screens say them ("title.dutch"), the trade good's label ("tobacco").
  std::vector<std::string> OtherNames(const SaveField& field) const;
  // The town's name as a name part ("san_juan"); empty when it is not unique or cannot be one.
  const std::string& TownKey(int town) const;

private:
  std::vector<std::string> Nearest(const std::string& name) const;
  // For an item's field past the items there are: "ships 1 to 8", "towns 0 to 46".
  std::string IndexRange(const std::string& name) const;

  const std::vector<SaveField>& fields_;
  std::vector<std::string> townKeys_; // by town; empty where the name is no usable key
  std::vector<std::string> allKeys_;  // by town, every name, unique or not
  int towns_ = 0, entries_ = 0;
  std::string tradeGood_; // the trade good's label: "hides", "tobacco" or "sugar"
};
