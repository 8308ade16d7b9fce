#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "save_fields.h"
#include "save_image.h"

// The names a field answers to on the command line: its name in the table (`town.12.gold`),
// case-blind, and for a town also its name (`town.havana.gold`, a blank written as a blank or
// "_") while no other town of the game shares it.
class FieldNames {
public:
  FieldNames(const SaveImage& image, const std::vector<SaveField>& fields);

  // The field `name` stands for; nullptr with a one-line reason (and the nearest names, when
  // there are any) when none does.
  const SaveField* Find(std::string_view name, std::string& trouble) const;
  // The name a listing uses: a town by its name where that is unique, else by its number.
  std::string Display(const SaveField& field) const;
  // The town's name as a name part ("san_juan"); empty when it is not unique or cannot be one.
  const std::string& TownKey(int town) const;

private:
  std::vector<std::string> Nearest(const std::string& name) const;

  const std::vector<SaveField>& fields_;
  std::vector<std::string> townKeys_; // by town; empty where the name is no usable key
  std::vector<std::string> allKeys_;  // by town, every name, unique or not
};
