#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "game/save_fields.h"
#include "game_file.h"

// The version of the JSON documents of --show and --diff (docs/json.md).
constexpr int JsonFormat = 2;

// The whole game in the words of the screens: header, the record as the alter screen shows
// it, the towns as the towns screen lists them (every town of the table), the log one entry a
// line.
std::string ShowText(const GameFile& game, bool colour);

// The same as one JSON document: every field with its name, offset, value and word.
nlohmann::ordered_json ShowJson(const GameFile& game);

// One field as the JSON documents write it.
nlohmann::ordered_json FieldJson(const SaveImage& store, const SaveField& field);
