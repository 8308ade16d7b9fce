#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "save_fields.h"
#include "save_image.h"

// A named field's value as the command line shows, compares and accepts it, in the words of
// the screens' own name tables. Texts are the game's own characters (code page 437).

struct FieldValue {
  int64_t Number = 0; // as the file holds it
  int64_t Shown = 0;  // as the screens show it: Number times the field's scale
  std::string Text;   // a text field's characters
  std::string Word;   // the word a screen shows for the number; empty for none
  bool IsText = false;
  bool Unused = false; // a ship slot past the ship count: its bytes mean nothing
};

FieldValue ValueOf(const SaveImage& image, const SaveField& field);
// A ship's type or condition in a slot past the ship count.
bool SlotUnused(const SaveImage& image, const SaveField& field);

// How the value is written on the command line: the word where there is one, else the
// number as the screens show it; a text in quotes.
std::string ValueText(const FieldValue& value);

// True when the two show and hold the same.
bool SameValue(const FieldValue& a, const FieldValue& b);

// Every word `--set` accepts for the field, as the screens spell them.
std::vector<FieldWord> WordsOf(const SaveImage& image, const SaveField& field);

// The stored value that `text` stands for: a number as the screens show it, or one of the
// field's words (case-blind, "_" for a blank). A number off the screens' step is none, and
// `offStep` then tells so, naming the step: "troops go in tens: 550 or 560".
std::optional<int64_t> ParseValue(const SaveImage& image, const SaveField& field,
                                  std::string_view text, std::string* offStep = nullptr);
// "tens", "hundreds", "thousands", "fifties" for a field's scale.
std::string StepName(int scale);

// A number of the field as a screen writes it (save_fields.h's FieldForm): "550" troops.
std::string ShownNumber(const SaveField& field, int64_t value);
// The field as a screen shows it: its word, else its number in the screen's form; a text as
// it stands.
std::string Shown(const SaveImage& image, const SaveField& field);
// As a list shows it, where that is shorter (the economy's stars); else as Shown.
std::string ShownBrief(const SaveImage& image, const SaveField& field);
// Lower case for the ASCII letters.
std::string LowerAscii(std::string_view text);
