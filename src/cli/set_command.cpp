#include "set_command.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "game/field_names.h"
#include "game/field_values.h"
#include "game/name_tables.h"
#include "game/record_fields.h"
#include "game/record_rules.h"
#include "screen_text.h"

namespace {

// More steps than any field can take from one end of its range to the other.
constexpr int MostSteps = 200000;

struct Assignment {
  std::string Text; // as given
  const SaveField* Field = nullptr;
  int64_t Target = 0;
};

// One step of a field's edit rule: true when the value changed.
using StepRule = std::function<bool(SaveImage&, Way)>;

// The counters move by the screen's step: the largest step the rule takes while it does not
// pass the target, as a player would click, which reaches what steps of one reach. Any other
// field moves a click at a time.
StepRule RuleOf(const SaveField& f, int64_t target, const std::function<int64_t()>& value) {
  if (!f.Step) return nullptr;
  if (!f.Counter)
    return [&f](SaveImage& s, Way way) { return f.Step(s, f, way, 1) != Group::None; };
  return [&f, target, value](SaveImage& s, Way way) {
    const int64_t distance = std::llabs(target - value());
    for (int step : {100, 10, 1})
      if (distance >= step && f.Step(s, f, way, step) != Group::None) return true;
    return false;
  };
}

int64_t Current(const SaveImage& s, const SaveField& f) { return ValueOf(s, f).Number; }

// Moves the field to `target` by its rule, one step at a time towards it; false when a step is
// refused or would pass it.
bool Reach(SaveImage& s, const SaveField& f, int64_t target) {
  if (f.Motion == FieldMotion::Cycle) {
    // Peace, allied, at war: a click cycles, so three clicks at most.
    for (int clicks = 0; clicks <= 3; ++clicks) {
      if (Current(s, f) == target) return true;
      f.Step(s, f, Way::Raise, 1);
    }
    return false;
  }
  if (f.Motion == FieldMotion::ShipSlot) {
    const int slot = f.Index;
    if (target < 0) {
      // Lowered to a Pinnace and then off the end of the list.
      for (int n = 0; n < MostSteps && slot <= s.Byte(Field::ShipCount); ++n)
        if (f.Step(s, f, Way::Lower, 1) == Group::None) return false;
      return slot > s.Byte(Field::ShipCount);
    }
    // A ship is added as a Pinnace in the first empty slot, then raised.
    if (slot > s.Byte(Field::ShipCount) && f.Step(s, f, Way::Raise, 1) == Group::None) return false;
  }
  const StepRule step = RuleOf(f, target, [&] { return Current(s, f); });
  if (!step) return false;
  for (int n = 0; n < MostSteps; ++n) {
    const int64_t v = Current(s, f);
    if (v == target) return true;
    const Way way = v < target ? Way::Raise : Way::Lower;
    if (!step(s, way)) return false;
    const int64_t next = Current(s, f);
    if (way == Way::Raise ? next > target : next < target) return false;
  }
  return false;
}

// Reach on a copy: the image is put back whatever happens.
bool Reachable(SaveImage& s, const SaveField& f, int64_t target) {
  const auto image = s;
  const bool reached = Reach(s, f, target);
  s = image;
  return reached;
}

// As far as the rule goes from here, lowering or raising.
int64_t Furthest(SaveImage& s, const SaveField& f, Way way) {
  const auto image = s;
  const StepRule step =
      RuleOf(f, way == Way::Raise ? INT32_MAX : INT32_MIN, [&] { return Current(s, f); });
  for (int n = 0; step && n < MostSteps && step(s, way); ++n) {
  }
  const int64_t v = Current(s, f);
  s = image;
  return v;
}

// What the field accepts from the game as it stands: its words that can be reached, or the
// lowest and highest values the rules reach.
std::string Accepts(SaveImage& s, const SaveField& f) {
  const std::vector<FieldWord> words = WordsOf(s, f);
  if (!words.empty()) {
    std::vector<std::string> reachable;
    for (const FieldWord& w : words)
      if (!w.Word.empty() && Reachable(s, f, w.Value) &&
          std::none_of(reachable.begin(), reachable.end(),
                       [&](const std::string& r) { return LowerAscii(r) == LowerAscii(w.Word); }))
        reachable.push_back(w.Word);
    std::string text;
    for (size_t i = 0; i < reachable.size(); ++i)
      text += (i == 0 ? "" : i + 1 == reachable.size() ? " or " : ", ") + reachable[i];
    return reachable.empty() ? "no other value here" : text;
  }
  const int64_t low = Furthest(s, f, Way::Lower), high = Furthest(s, f, Way::Raise);
  std::string text = std::to_string(low) + " to " + std::to_string(high);
  if (f.Range.Step > 1) text += " in steps of " + std::to_string(f.Range.Step);
  return text;
}

std::string Refusal(const Assignment& a, SaveImage& s) {
  return "'" + a.Text + "' is refused: " + a.Field->Name + " accepts " + Accepts(s, *a.Field) +
         " here";
}

bool Parse(const SaveImage& s, const FieldNames& names, const std::string& text, Assignment& a,
           std::string& trouble) {
  a.Text = text;
  const size_t eq = text.find('=');
  if (eq == std::string::npos) {
    trouble = "'" + text + "' is not NAME=VALUE";
    return false;
  }
  a.Field = names.Find(text.substr(0, eq), trouble);
  if (!a.Field) return false;
  const SaveField& f = *a.Field;
  if (f.Edit == FieldEdit::Through) {
    trouble = f.Name + " changes only with the ships: set ship.N.type";
    return false;
  }
  if (f.Edit == FieldEdit::None) {
    trouble = f.Name + " is not changed by the screens";
    return false;
  }
  const std::optional<int64_t> value = ParseValue(s, f, text.substr(eq + 1));
  if (!value) {
    std::string words;
    for (const FieldWord& w : WordsOf(s, f))
      if (!w.Word.empty()) words += (words.empty() ? "" : ", ") + w.Word;
    trouble = "'" + text.substr(eq + 1) + "' is no value of " + f.Name + ": it takes a number" +
              (words.empty() ? "" : " or one of " + words);
    return false;
  }
  a.Target = *value;
  return true;
}

} // namespace

namespace {

bool Apply(SaveImage& s, const std::vector<std::string>& texts,
           std::vector<std::string>& troubles) {
  const std::vector<SaveField> fields = SaveFields(s);
  const FieldNames names(s, fields);
  std::vector<Assignment> assignments(texts.size());
  // Each assignment's refusal, in the order given; empty for one that goes through.
  std::vector<std::string> refused(texts.size());
  std::vector<const Assignment*> pending;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (!Parse(s, names, texts[i], assignments[i], refused[i])) continue;
    for (size_t j = 0; j < i && refused[i].empty(); ++j)
      if (assignments[j].Field == assignments[i].Field)
        refused[i] = assignments[i].Field->Name + " is given twice";
    if (refused[i].empty()) pending.push_back(&assignments[i]);
  }
  const std::vector<const Assignment*> taken = pending;
  const SaveImage original = s;
  // Each assignment in turn, as often as another's change lets one more through: a larger
  // ship first makes room for the cargo, whatever the order given.
  for (bool progress = true; progress && !pending.empty();) {
    progress = false;
    for (auto it = pending.begin(); it != pending.end();) {
      const SaveImage before = s;
      if (Reach(s, *(*it)->Field, (*it)->Target)) {
        it = pending.erase(it);
        progress = true;
      } else {
        s = before;
        ++it;
      }
    }
  }
  // Each with what it accepts once the others have gone through.
  for (const Assignment* a : pending) refused[a - assignments.data()] = Refusal(*a, s);
  if (pending.empty()) {
    // A later change may undo an earlier one (a ship added raises the men).
    for (const Assignment* a : taken) {
      const FieldValue now = ValueOf(s, *a->Field);
      if (now.Number != a->Target)
        refused[a - assignments.data()] = "'" + a->Text + "' does not hold with the other " +
                                          "changes: " + a->Field->Name + " becomes " +
                                          ValueText(now);
    }
  }
  for (const std::string& r : refused)
    if (!r.empty()) troubles.push_back(r);
  if (troubles.empty()) return true;
  s = original;
  return false;
}

} // namespace

// The game speaks code page 437, the command line UTF-8.
bool ApplyAssignments(GameFile& game, const std::vector<std::string>& texts,
                      std::vector<std::string>& troubles) {
  std::vector<std::string> given;
  for (const std::string& text : texts) given.push_back(Cp437(text));
  const bool applied = Apply(game.Store.Image, given, troubles);
  for (std::string& trouble : troubles) trouble = Utf8(trouble);
  return applied;
}
