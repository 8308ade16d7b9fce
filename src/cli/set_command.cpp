#include "set_command.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "field_names.h"
#include "field_values.h"
#include "record/name_tables.h"
#include "record/record_fields.h"
#include "record/record_rules.h"
#include "towns/town_edits.h"

namespace {

// More steps than any field can take from one end of its range to the other.
constexpr int MostSteps = 200000;

struct Assignment {
  std::string Text; // as given
  const SaveField* Field = nullptr;
  int64_t Target = 0;
};

// One step of a field's edit rule: true when the value changed.
using StepRule = std::function<bool(TGameStore&, Way)>;

// The counters that move by the screen's step: the largest step the rule takes while it does
// not pass the target, as a player would click, which reaches what steps of one reach.
bool Counter(TGameStore& s, Way way, int64_t distance,
             const std::function<unsigned(TGameStore&, Way, int)>& rule) {
  for (int step : {100, 10, 1})
    if (distance >= step && rule(s, way, step) != Group::None) return true;
  return false;
}

StepRule RuleOf(const SaveField& f, int64_t target, const std::function<int64_t()>& value) {
  const int i = f.Index;
  auto counter = [target, value](std::function<unsigned(TGameStore&, Way, int)> rule) {
    return
        [=](TGameStore& s, Way way) { return Counter(s, way, std::llabs(target - value()), rule); };
  };
  auto record = [](std::function<unsigned(TGameStore&, Way)> rule) {
    return [=](TGameStore& s, Way way) { return rule(s, way) != Group::None; };
  };
  auto town = [i](int field, FieldRange range) {
    return [=](TGameStore& s, Way way) {
      return StepTownField(s, i, field, range, way == Way::Lower);
    };
  };
  switch (f.Role) {
  case FieldRole::Level: return record(LevelRule);
  case FieldRole::Title: return record([i](TGameStore& s, Way w) { return TitleRule(s, i, w); });
  case FieldRole::Wounds: return record(WoundsRule);
  case FieldRole::Skill: return record(SkillRule);
  case FieldRole::Land: return record(LandRule);
  case FieldRole::PersonalGold: return record(PersonalGoldRule);
  case FieldRole::PartyGold: return record(PartyGoldRule);
  case FieldRole::Men: return counter(MenRule);
  case FieldRole::Cannon: return counter(CannonRule);
  case FieldRole::Food:
  case FieldRole::Goods:
  case FieldRole::TradeGood: {
    const int offset = f.Offset;
    return counter(
        [offset](TGameStore& s, Way w, int step) { return CargoRule(s, offset, w, step); });
  }
  case FieldRole::ShipType:
    return record([i](TGameStore& s, Way w) { return ShipTypeRule(s, i, w); });
  case FieldRole::ShipCondition:
    return record([i](TGameStore& s, Way w) { return ConditionRule(s, i, w); });
  case FieldRole::Owner: return town(TownField::Owner, Range::Owner);
  case FieldRole::Forts: return town(TownField::Forts, Range::Forts);
  case FieldRole::Troops: return town(TownField::Troops, Range::Troops);
  case FieldRole::Citizens: return town(TownField::Citizens, Range::Citizens);
  case FieldRole::Economy:
    return [i](TGameStore& s, Way w) { return StepTownEconomy(s, i, w == Way::Lower); };
  case FieldRole::TownGold:
    return [i](TGameStore& s, Way w) { return StepTownGold(s, i, w == Way::Lower); };
  default: return nullptr;
  }
}

int64_t Current(const TGameStore& s, const SaveField& f) { return ValueOf(s, f).Number; }

// Moves the field to `target` by its rule, one step at a time towards it; false when a step is
// refused or would pass it.
bool Reach(TGameStore& s, const SaveField& f, int64_t target) {
  if (f.Role == FieldRole::Relation) {
    // Peace, allied, at war: a click cycles, so three clicks at most.
    for (int clicks = 0; clicks <= 3; ++clicks) {
      if (Current(s, f) == target) return true;
      RelationRule(s, f.Index, f.Other);
    }
    return false;
  }
  if (f.Role == FieldRole::ShipType) {
    const int slot = f.Index;
    if (target < 0) {
      // Lowered to a Pinnace and then off the end of the list.
      for (int n = 0; n < MostSteps && slot <= s.Byte(Field::ShipCount); ++n)
        if (ShipTypeRule(s, slot, Way::Lower) == Group::None) return false;
      return slot > s.Byte(Field::ShipCount);
    }
    // A ship is added as a Pinnace in the first empty slot, then raised.
    if (slot > s.Byte(Field::ShipCount) && ShipTypeRule(s, slot, Way::Raise) == Group::None)
      return false;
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
bool Reachable(TGameStore& s, const SaveField& f, int64_t target) {
  const auto image = s.Image;
  const bool reached = Reach(s, f, target);
  s.Image = image;
  return reached;
}

// As far as the rule goes from here, lowering or raising.
int64_t Furthest(TGameStore& s, const SaveField& f, Way way) {
  const auto image = s.Image;
  const StepRule step =
      RuleOf(f, way == Way::Raise ? INT32_MAX : INT32_MIN, [&] { return Current(s, f); });
  for (int n = 0; step && n < MostSteps && step(s, way); ++n) {
  }
  const int64_t v = Current(s, f);
  s.Image = image;
  return v;
}

// What the field accepts from the game as it stands: its words that can be reached, or the
// lowest and highest values the rules reach.
std::string Accepts(TGameStore& s, const SaveField& f) {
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

std::string Refusal(const Assignment& a, TGameStore& s) {
  return "'" + a.Text + "' is refused: " + a.Field->Name + " accepts " + Accepts(s, *a.Field) +
         " here";
}

bool Parse(const TGameStore& s, const FieldNames& names, const std::string& text, Assignment& a,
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

bool ApplyAssignments(GameFile& game, const std::vector<std::string>& texts,
                      std::vector<std::string>& troubles) {
  TGameStore& s = game.Store;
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
  const auto original = s.Image;
  // Each assignment in turn, as often as another's change lets one more through: a larger
  // ship first makes room for the cargo, whatever the order given.
  for (bool progress = true; progress && !pending.empty();) {
    progress = false;
    for (auto it = pending.begin(); it != pending.end();) {
      const auto before = s.Image;
      if (Reach(s, *(*it)->Field, (*it)->Target)) {
        it = pending.erase(it);
        progress = true;
      } else {
        s.Image = before;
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
  s.Image = original;
  return false;
}
