#include "diff_command.h"

#include <algorithm>

#include "game/field_names.h"
#include "game/log_entries.h"
#include "game/name_tables.h"
#include "screen_text.h"
#include "show_command.h"
#include "text_out.h"

namespace {

using Json = nlohmann::ordered_json;

// A run of 8 differing bytes is still printed in hex by DiffText; from 9 on only their count
// appears. The JSON lists the bytes of a run whatever its length.
constexpr int LongestShownRun = 8;

bool PerEntry(const SaveField& f) { return f.Group == FieldGroup::Log && f.OfItem; }

// The fields of a group that are compared one by one: the log's entries are compared whole.
std::vector<const SaveField*> Compared(const std::vector<SaveField>& fields, FieldGroup group) {
  // The result points into `fields`, so that vector must outlive it and must not grow meanwhile.
  std::vector<const SaveField*> compared;
  for (const SaveField& f : fields)
    if (f.Group == group && !PerEntry(f)) compared.push_back(&f);
  return compared;
}

// The same bytes and the same use of a ship slot: the values differ at most in a word that
// follows another field, which is listed itself (the era's name of a ship type).
bool SameBytes(const SaveImage& a, const SaveField& fa, const SaveImage& b, const SaveField& fb) {
  if (fa.Kind == FieldKind::Number ? FieldNumber(a, fa) != FieldNumber(b, fb)
                                   : FieldText(a, fa) != FieldText(b, fb))
    return false;
  return SlotUnused(a, fa) == SlotUnused(b, fb);
}

// The bits of each byte that a differing field or entry accounts for.
class Covered {
public:
  explicit Covered(const SaveImage& s) : s_(s), bits_(s.Size(), 0) {}
  // A text that ends at a zero accounts for its bytes up to the zero only: a byte behind it
  // shows nowhere else.
  void Field(const SaveField& f) {
    for (int i = 0; i < f.Width; ++i) {
      Bits(f.Offset + i, f.Width == 1 ? f.Mask : 0xFF);
      if (f.Kind == FieldKind::ZeroEndedText && s_.Byte(f.Offset + i) == 0) break;
    }
  }
  void Bits(int offset, uint8_t bits) {
    if (offset >= 0 && offset < static_cast<int>(bits_.size())) bits_[offset] |= bits;
  }
  uint8_t operator[](int offset) const { return bits_[offset]; }

private:
  const SaveImage& s_;
  std::vector<uint8_t> bits_;
};

// A town's field by its number, with the town's name, or both names where they differ.
std::string TownLabel(const SaveField& f, const SaveImage& old, const SaveField* o,
                      const SaveImage& now, const SaveField* n) {
  const std::string was = o ? TownLabelUtf8(old, o->Index) : "",
                    is = n ? TownLabelUtf8(now, n->Index) : "";
  const std::string names = !o || was == is ? is : !n ? was : was + " \u2192 " + is;
  return f.Name + " (" + names + ")";
}

// relation.A.B with A after B in the game's order of the nations.
bool Later(const std::string& relation) {
  const size_t a = relation.find('.'), b = relation.find('.', a + 1);
  auto number = [](std::string_view key) {
    for (int n = 0; n < 4; ++n)
      if (NationKey(n) == key) return n;
    return -1;
  };
  return number(std::string_view(relation).substr(a + 1, b - a - 1)) >
         number(std::string_view(relation).substr(b + 1));
}

// relation.B.A beside relation.A.B with the same change: a pair is listed once, as A.B.
void OncePerPair(std::vector<FieldChange>& fields) {
  auto mirror = [](const std::string& name) {
    const size_t a = name.find('.'), b = name.find('.', a + 1);
    return "relation." + name.substr(b + 1) + "." + name.substr(a + 1, b - a - 1);
  };
  auto same = [](const std::optional<FieldValue>& x, const std::optional<FieldValue>& y) {
    return x.has_value() == y.has_value() && (!x || SameValue(*x, *y));
  };
  std::vector<FieldChange> kept;
  for (const FieldChange& c : fields) {
    if (c.Name.rfind("relation.", 0) == 0 && Later(c.Name)) {
      const auto other = std::find_if(fields.begin(), fields.end(), [&](const FieldChange& d) {
        return d.Name == mirror(c.Name);
      });
      if (other != fields.end() && same(other->Old, c.Old) && same(other->New, c.New)) continue;
    }
    kept.push_back(c);
  }
  fields = std::move(kept);
}

LogEntryText EntryText(const SaveImage& s, int i) {
  const LogEntry e = ReadLogEntry(s, i);
  return {LogYear(s.Era(), e.Day),
          LogDateText(e.Day),
          ScreenText(LogSentence(s, e.Event, e.Param)),
          e.Day,
          e.Event,
          e.Param};
}

void CompareLog(const SaveImage& old, const SaveImage& now, GameDiff& diff, Covered& oldCover,
                Covered& newCover) {
  const int oldEntries = LogEntriesInImage(old), newEntries = LogEntriesInImage(now);
  for (int i = 1; i <= std::max(oldEntries, newEntries); ++i) {
    // An entry whose bytes are the same reads the same but for a town's name, listed itself.
    if (i <= oldEntries && i <= newEntries) {
      const LogEntry a = ReadLogEntry(old, i), b = ReadLogEntry(now, i);
      if (a.Day == b.Day && a.Event == b.Event && a.Param == b.Param) continue;
    }
    LogChange change;
    change.Entry = i;
    if (i <= oldEntries) change.Old = EntryText(old, i);
    if (i <= newEntries) change.New = EntryText(now, i);
    // An entry added or removed accounts for all its bytes; a changed one for what it shows.
    const bool whole = !change.Old || !change.New;
    for (auto [cover, there] : {std::pair{&oldCover, change.Old.has_value()},
                                std::pair{&newCover, change.New.has_value()}}) {
      if (!there) continue;
      for (int b = 0; b < LogLayout::EntrySize; ++b) {
        const bool shown = b == LogLayout::Day || b == LogLayout::Day + 1 ||
                           b == LogLayout::Event || b == LogLayout::Param;
        if (whole || shown) cover->Bits(LogEntryOffset(i) + b, 0xFF);
      }
    }
    diff.Log.push_back(std::move(change));
  }
}

// Where a byte of the old game lies in the new one: the same offset before the log and within
// the entries both have, moved by the log's growth behind it; -1 for an entry the new game
// lacks.
int NewOffsetOf(int offset, int oldLog, int newLog) {
  // The offset of the entry after the last one is the first byte behind the old log. If the log
  // shrinks from 10 entries to 8, entries 9 and 10 give -1 and the bytes behind them move down by
  // two entry sizes.
  const int oldEnd = LogEntryOffset(oldLog + 1);
  if (offset < LogLayout::FirstEntry) return offset;
  if (offset < oldEnd) return offset < LogEntryOffset(newLog + 1) ? offset : -1;
  return offset + LogLayout::EntrySize * (newLog - oldLog);
}

void CompareBytes(const SaveImage& old, const SaveImage& now, GameDiff& diff,
                  const Covered& oldCover, const Covered& newCover) {
  ByteRun run;
  bool open = false;
  int lastOld = -2, lastNew = -2;
  auto close = [&] {
    if (open) diff.Bytes.push_back(std::move(run));
    run = {};
    open = false;
  };
  for (int o = 0; o < old.Size(); ++o) {
    const int n = NewOffsetOf(o, old.LogCount(), now.LogCount());
    if (n < 0 || n >= now.Size()) continue;
    const uint8_t differ = old.Byte(o) ^ now.Byte(n);
    if ((differ & ~(oldCover[o] | newCover[n])) == 0) continue;
    if (!open || o != lastOld + 1 || n != lastNew + 1) {
      close();
      run.OldOffset = o;
      run.NewOffset = n;
      open = true;
    }
    run.Old.push_back(old.Byte(o));
    run.New.push_back(now.Byte(n));
    lastOld = o;
    lastNew = n;
  }
  close();
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : bytes) {
    if (!text.empty()) text += ' ';
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

// The range is inclusive: from 100 with length 3 gives "100-102". The length must be at least 1.
std::string Offsets(int from, size_t length) {
  return length == 1 ? std::to_string(from)
                     : std::to_string(from) + "-" + std::to_string(from + length - 1);
}

// A value of a change; the number too where both sides show the same word.
std::string Shown(const std::optional<FieldValue>& v, const std::optional<FieldValue>& other) {
  if (!v) return "(none)";
  std::string text = Utf8(ValueText(*v));
  if (other && !v->IsText && !v->Word.empty() && v->Word == other->Word)
    text += " (" + std::to_string(v->Shown) + ")";
  return text;
}

std::string Shown(const std::optional<LogEntryText>& e) {
  if (!e) return "(none)";
  return std::to_string(e->Year) + " " + e->Date + ": " + e->Sentence;
}

Json ValueJson(const std::optional<FieldValue>& v) {
  if (!v) return nullptr;
  Json j;
  if (v->IsText)
    j["value"] = Utf8(v->Text);
  else if (v->Unused)
    j["value"] = j["stored"] = nullptr;
  else
    j["value"] = v->Shown, j["stored"] = v->Number;
  if (!v->Word.empty()) j["word"] = Utf8(v->Word);
  return j;
}

Json EntryJson(const std::optional<LogEntryText>& e) {
  if (!e) return nullptr;
  return {{"year", e->Year}, {"date", e->Date},   {"sentence", e->Sentence},
          {"day", e->Day},   {"event", e->Event}, {"param", e->Param}};
}

} // namespace

GameDiff CompareGames(const SaveImage& old, const SaveImage& now) {
  GameDiff diff;
  diff.OldLength = old.Size();
  diff.NewLength = now.Size();
  const std::vector<SaveField> oldFields = SaveFields(old), newFields = SaveFields(now);
  Covered oldCover(old), newCover(now);

  auto compare = [&](const SaveField* o, const SaveField* n) {
    if (o && n && SameBytes(old, *o, now, *n)) return;
    const SaveField& f = n ? *n : *o;
    FieldChange change;
    change.Name = f.Name;
    change.Display =
        f.Group == FieldGroup::Towns && f.OfItem ? TownLabel(f, old, o, now, n) : f.Name;
    if (o) change.Old = ValueOf(old, *o);
    if (n) change.New = ValueOf(now, *n);
    if (change.Old && change.New && SameValue(*change.Old, *change.New)) return;
    if (o) oldCover.Field(*o);
    if (n) newCover.Field(*n);
    diff.Fields.push_back(std::move(change));
  };
  for (FieldGroup group :
       {FieldGroup::Header, FieldGroup::Record, FieldGroup::Towns, FieldGroup::Log}) {
    const std::vector<const SaveField*> o = Compared(oldFields, group),
                                        n = Compared(newFields, group);
    // Both list a group in the same order; a game with fewer towns lacks only the last ones.
    size_t both = 0;
    while (both < o.size() && both < n.size() && o[both]->Name == n[both]->Name) {
      compare(o[both], n[both]);
      ++both;
    }
    auto find = [both](const std::vector<const SaveField*>& in, const std::string& name) {
      for (size_t i = both; i < in.size(); ++i)
        if (in[i]->Name == name) return in[i];
      return static_cast<const SaveField*>(nullptr);
    };
    for (size_t i = both; i < n.size(); ++i) compare(find(o, n[i]->Name), n[i]);
    for (size_t i = both; i < o.size(); ++i)
      if (!find(n, o[i]->Name)) compare(o[i], nullptr);
  }
  OncePerPair(diff.Fields);
  CompareLog(old, now, diff, oldCover, newCover);
  CompareBytes(old, now, diff, oldCover, newCover);
  return diff;
}

std::string DiffText(const GameDiff& diff, bool colour) {
  TextOut out(colour);
  const std::string arrow = " \u2192 ";
  for (const FieldChange& c : diff.Fields)
    out.Plain(c.Display + ": " + Shown(c.Old, c.New) + arrow + Shown(c.New, c.Old)).Line();
  for (const LogChange& c : diff.Log)
    out.Plain("log." + std::to_string(c.Entry) + ": " + Shown(c.Old) + arrow + Shown(c.New)).Line();
  // A difference in length alone is enough to bring up the heading.
  if (diff.Bytes.empty() && diff.OldLength == diff.NewLength) return out.Text();
  out.Heading("Bytes that no field covers:").Line();
  if (diff.OldLength != diff.NewLength)
    out.Plain("  length: " + std::to_string(diff.OldLength) + arrow +
              std::to_string(diff.NewLength))
        .Line();
  for (const ByteRun& run : diff.Bytes) {
    // Old and New are filled in pairs, so one size serves both.
    const size_t n = run.Old.size();
    out.Plain(n == 1 ? "  offset " : "  offsets ").Plain(Offsets(run.OldOffset, n));
    if (run.NewOffset != run.OldOffset) out.Plain(", now " + Offsets(run.NewOffset, n));
    if (n <= LongestShownRun)
      out.Plain(": " + Hex(run.Old) + arrow + Hex(run.New));
    else
      out.Plain(": " + std::to_string(n) + " bytes");
    out.Line();
  }
  return out.Text();
}

Json DiffJson(const GameDiff& diff, const std::string& oldName, const std::string& newName) {
  Json doc;
  doc["format"] = JsonFormat;
  doc["old"] = oldName;
  doc["new"] = newName;
  doc["same"] = diff.Same();
  doc["length"] = {{"old", diff.OldLength}, {"new", diff.NewLength}};
  // An explicit array keeps an empty list as [] in the output instead of null.
  Json fields = Json::array();
  for (const FieldChange& c : diff.Fields)
    fields.push_back({{"name", c.Name},
                      {"shown", c.Display},
                      {"old", ValueJson(c.Old)},
                      {"new", ValueJson(c.New)}});
  doc["fields"] = std::move(fields);
  Json log = Json::array();
  for (const LogChange& c : diff.Log)
    log.push_back({{"entry", c.Entry}, {"old", EntryJson(c.Old)}, {"new", EntryJson(c.New)}});
  doc["log"] = std::move(log);
  Json bytes = Json::array();
  for (const ByteRun& run : diff.Bytes)
    bytes.push_back({{"offset", run.OldOffset},
                     {"new_offset", run.NewOffset},
                     {"old", run.Old},
                     {"new", run.New}});
  doc["bytes"] = std::move(bytes);
  return doc;
}
