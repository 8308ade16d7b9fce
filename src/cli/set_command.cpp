#include "set_command.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>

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
    // In 64 bits without a sign: any two values a command line gives are this far apart.
    const int64_t v = value();
    const uint64_t distance = target > v ? static_cast<uint64_t>(target) - static_cast<uint64_t>(v)
                                         : static_cast<uint64_t>(v) - static_cast<uint64_t>(target);
    for (int step : {100, 10, 1})
      if (distance >= static_cast<uint64_t>(step) && f.Step(s, f, way, step) != Group::None)
        return true;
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
  const int scale = f.Form.Scale;
  const int64_t low = Furthest(s, f, Way::Lower) * scale, high = Furthest(s, f, Way::Raise) * scale;
  std::string text = std::to_string(low) + " to " + std::to_string(high);
  if (f.Range.Step > 1) text += " in steps of " + std::to_string(f.Range.Step);
  if (scale > 1) text += " in " + StepName(scale);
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
  std::string offStep;
  const std::optional<int64_t> value = ParseValue(s, f, text.substr(eq + 1), &offStep);
  if (!offStep.empty()) {
    trouble = "'" + text + "' is refused: " + offStep;
    return false;
  }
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

// The party's fields bound one another: the ships make the capacity and the least crew, and
// the cargo and cannon share the capacity.
bool OfParty(const SaveField& f) { return f.Counter || f.InShipSlot; }

int64_t Value(const SaveImage& s, const std::vector<SaveField>& fields, const char* name) {
  const SaveField* f = FindField(fields, name);
  return f ? FieldNumber(s, *f) : 0;
}

// The range a party's field takes with the others at their new values, and whether those
// narrow it.
std::string Accepting(const Assignment& a, int64_t low, int64_t high, bool others) {
  return "'" + a.Text + "' is refused: " + a.Field->Name + " accepts " + std::to_string(low) +
         " to " + std::to_string(high) + " here" + (others ? " with the other changes" : "");
}

// The party's assignments, decided on the state they make together: each value within the
// bound its screen checks, with every other field at its new value. The ships then change as
// the alter screen changes them (removed from the end after lowering to a Pinnace, added in
// the first empty slot, each new ship with at least eight men), and the numbers are written.
// Each refusal with its assignment; nothing is changed when there is one.
std::vector<std::pair<const Assignment*, std::string>>
ApplyParty(SaveImage& s, const std::vector<SaveField>& fields,
           const std::vector<const Assignment*>& party) {
  std::vector<std::pair<const Assignment*, std::string>> refused;
  if (party.empty()) return refused;
  const int count = s.Byte(Field::ShipCount);
  // The ship list as it will be: a type 0..7 a slot, or -1 for none.
  std::array<int, Field::Slots + 1> type{};
  for (int slot = 1; slot <= Field::Slots; ++slot)
    type[slot] = slot <= count ? ShipByte(s, slot) % 8 : -1;
  std::map<std::string, const Assignment*> given;
  for (const Assignment* a : party) {
    given[a->Field->Name] = a;
    // (The first ship stays: an assignment of none to it is refused below.) A type past the
    // types counts as none.
    if (a->Field->Motion == FieldMotion::ShipSlot && (a->Field->Index > 1 || a->Target >= 0))
      type[a->Field->Index] = a->Target <= a->Field->Range.High ? static_cast<int>(a->Target) : -1;
  }
  // The nearest ship after slot k, and the nearest gap before it; 0 for none.
  auto after = [&](int k) {
    for (int j = k + 1; j <= Field::Slots; ++j)
      if (type[j] >= 0) return j;
    return 0;
  };
  auto gapBefore = [&](int k) {
    for (int j = 1; j < k; ++j)
      if (type[j] < 0) return j;
    return 0;
  };
  int last = 0;
  for (int slot = 1; slot <= Field::Slots; ++slot)
    if (type[slot] >= 0) last = slot;
  // The ships the other bounds count: the whole list, or as far as it is whole.
  int ships = 0;
  while (ships < Field::Slots && type[ships + 1] >= 0) ++ships;
  for (const Assignment* a : party) {
    const SaveField& f = *a->Field;
    const int slot = f.Index;
    if (f.Motion == FieldMotion::ShipSlot) {
      if (a->Target < -1 || a->Target > f.Range.High)
        refused.emplace_back(a, Refusal(*a, s));
      else if (slot == 1 && a->Target < 0)
        refused.emplace_back(a, "'" + a->Text + "' is refused: the first ship stays");
      else if (a->Target < 0 && after(slot))
        refused.emplace_back(a, "'" + a->Text + "' is refused: ship " +
                                    std::to_string(after(slot)) +
                                    " stays, and ships leave only from the end of the list");
      else if (a->Target >= 0 && gapBefore(slot))
        refused.emplace_back(a, "'" + a->Text + "' is refused: slot " +
                                    std::to_string(gapBefore(slot)) +
                                    " stays empty, and ships join only in the first empty slot");
    } else if (f.InShipSlot && slot > last) {
      refused.emplace_back(a, "'" + a->Text + "' is refused: there is no ship " +
                                  std::to_string(slot) + " then");
    } else if (f.InShipSlot && (a->Target < f.Range.Low || a->Target > f.Range.High)) {
      refused.emplace_back(a, Accepting(*a, f.Range.Low, f.Range.High, false));
    }
  }
  const bool listWhole = refused.empty();
  int capacity = 0;
  for (int slot = 1; slot <= ships; ++slot) capacity = (capacity + 2 * (type[slot] + 1)) & 0xFF;
  // A number far past every bound stays far past it, and sums of them do not overflow.
  auto bounded = [](int64_t v) {
    return std::clamp<int64_t>(v, -(int64_t{1} << 40), int64_t{1} << 40);
  };
  // The other numbers as they will be.
  auto final = [&](const char* name) {
    const auto it = given.find(name);
    return bounded(it != given.end() ? it->second->Target : Value(s, fields, name));
  };
  const int64_t room = int64_t{capacity} * 10;
  // Whether another change of the ships or the cargo bears on a cargo's or the cannon's bound.
  auto Narrowed = [&](const Assignment* a) {
    return ships != count || std::any_of(party.begin(), party.end(), [&](const Assignment* b) {
             return b != a && (b->Field->Counter && b->Field->Name != "men");
           });
  };
  const int64_t cargo = final("food") + final("goods") + final("trade_good");
  for (const Assignment* a : party) {
    const SaveField& f = *a->Field;
    const int64_t now = FieldNumber(s, f);
    if (f.Name == "men") {
      const int64_t low = Range::MenPerShip * ships;
      // At least eight a ship of the new list; above 700 only as it stands.
      if (a->Target < low || (a->Target > Range::Men.High && a->Target != now))
        refused.emplace_back(a, Accepting(*a, low, Range::Men.High, ships != count));
    } else if (f.Name == "cannon") {
      // Two cannon a unit of the space the cargo leaves.
      const int64_t high = std::min<int64_t>(Range::Cannon.High, 2 * (room - cargo));
      if (a->Target < 0 || a->Target > std::max(high, now))
        refused.emplace_back(a, Accepting(*a, 0, std::max<int64_t>(high, 0), Narrowed(a)));
    } else if (f.Counter) {
      const int64_t high = room - (cargo - bounded(a->Target)) - (final("cannon") + 1) / 2;
      if (a->Target < 0 || a->Target > std::max(high, now))
        refused.emplace_back(a, Accepting(*a, 0, std::max<int64_t>(high, 0), Narrowed(a)));
    }
  }
  if (!refused.empty() || !listWhole) return refused;
  // The ships as the alter screen changes them: the last ones off first, then the types of
  // those that stay, then the new ones in turn, then the conditions.
  const SaveField* shipType[Field::Slots + 1] = {};
  for (int slot = 1; slot <= Field::Slots; ++slot)
    shipType[slot] = FindField(fields, "ship." + std::to_string(slot) + ".type");
  for (int slot = count; slot > ships; --slot) Reach(s, *shipType[slot], -1);
  for (int slot = 1; slot <= ships; ++slot)
    if (slot <= count || type[slot] >= 0) Reach(s, *shipType[slot], type[slot]);
  for (const Assignment* a : party) {
    const SaveField& f = *a->Field;
    if (f.InShipSlot && f.Motion != FieldMotion::ShipSlot) Reach(s, f, a->Target);
  }
  // The numbers, as their edits write them: the cannon a 16-bit word with the byte after it.
  for (const Assignment* a : party) {
    const SaveField& f = *a->Field;
    if (f.Name == "men") {
      s.SetWord(f.Offset, static_cast<uint16_t>(a->Target));
    } else if (f.Name == "cannon") {
      s.SetWord(f.Offset, static_cast<uint16_t>(s.Word(f.Offset) + a->Target - FieldNumber(s, f)));
    } else if (f.Counter) {
      s.SetWord(f.Offset, static_cast<uint16_t>(a->Target));
    }
  }
  for (const Assignment* a : party)
    if (FieldNumber(s, *a->Field) != a->Target && !(a->Target < 0 && SlotUnused(s, *a->Field)))
      refused.emplace_back(a, "'" + a->Text + "' does not hold with the other changes");
  return refused;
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
  const SaveImage original = s;
  std::vector<const Assignment*> party;
  for (const Assignment* a : pending) {
    if (OfParty(*a->Field)) {
      party.push_back(a);
      continue;
    }
    // A field on its own: its rule alone decides, whatever else changes.
    if (!Reach(s, *a->Field, a->Target)) {
      s = original;
      refused[a - assignments.data()] = Refusal(*a, s);
    }
  }
  for (const auto& [a, why] : ApplyParty(s, fields, party)) refused[a - assignments.data()] = why;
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
