#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "game/save_image.h"

// quartermaster --fields [FILE] [--json]: every field name with what --set takes for it, in
// the screens' numbers. One field a line, the name first: its range (and step) and its words,
// blanks written "_"; "-" for a field no screen edits. A town's fields also by the town's
// name, where a game is given. Without a game, the fields every game has, a town's and a log
// entry's with N for the number.

// `image` empty: no game given.
std::string FieldsText(const SaveImage& image);
nlohmann::ordered_json FieldsJson(const SaveImage& image);

// quartermaster --fields [FILE] --complete=WORD: what a shell offers for WORD, an argument of
// --set, one candidate a line. A part of a name at a time: for "town." every "town.N." and
// "town.NAME.", and "NAME=" once the name is whole; after "NAME=", "NAME=WORD" for each word
// of its value that starts as given, in lower case. Only the fields --set changes.
std::string FieldCompletions(const SaveImage& image, const std::string& word);
