/*
 * Turns a loaded game into a report, either as terminal text or as one JSON document. The text
 * path gathers the header, record and town fields into one vector, indexes it by name in
 * ShownFields, and lets three section writers append to a shared TextOut in turn. The JSON path
 * starts from the full field list, picks out groups and items with PartFields, and writes the
 * chosen fields through FieldJson. Both paths pass pointers to fields around, so the vector owning
 * them has to stay unchanged while a report is built.
 */
#include "show_command.h"

#include <unordered_map>

#include "game/field_values.h"
#include "game/log_entries.h"
#include "game/name_tables.h"
#include "game/record_fields.h"
#include "game/town_records.h"
#include "game/value_colours.h"
#include "screen_text.h"
#include "text_out.h"

namespace {

// A nation the screens draw in no colour of its own: the terminal's own colour.
uint8_t ShownNationColour(uint8_t nation) {
  // The sign is tested before the cast, as a negative value narrowed to uint8_t would turn into a
  // large positive one.
  return NationColor(nation) < 0 ? 0 : static_cast<uint8_t>(NationColor(nation));
}

using Json = nlohmann::ordered_json;

// TextOut writes colour 0 without escape codes, so a value given no colour looks like ordinary
// text.
constexpr uint8_t Default = 0;
// With the two leading blanks, values start after 18 characters, level with the hand-padded lines
// that open RecordText. A longer label is not cut but pushes its value to the right.
constexpr int LabelWidth = 16;
const char* const NationLabels[] = {"Spanish:", "English:", "French:", "Dutch:"};

void Labelled(TextOut& out, std::string_view label, std::string_view value,
              uint8_t color = Default) {
  out.Plain("  ").Left(label, LabelWidth).Coloured(color, value).Line();
}

void Box(TextOut& out, std::string_view heading) { out.Line().Heading(heading).Line(); }

// The fields of a game by name, shown as the screens show them.
class ShownFields {
public:
  ShownFields(const SaveImage& s, const std::vector<SaveField>& fields) : s_(s) {
    // The keys view the names and the values point into `fields`, so the vector must outlive this
    // object and must not grow. Of two fields with the same name the first is kept, as emplace
    // does not overwrite.
    for (const SaveField& f : fields) byName_.emplace(f.Name, &f);
  }
  const SaveField* Field(const std::string& name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
  }
  // In UTF-8; empty for a field the game lacks.
  std::string operator()(const std::string& name) const {
    const SaveField* f = Field(name);
    return f ? Utf8(::Shown(s_, *f)) : std::string();
  }
  std::string Brief(const std::string& name) const {
    const SaveField* f = Field(name);
    return f ? Utf8(ShownBrief(s_, *f)) : std::string();
  }
  int64_t Number(const std::string& name) const {
    const SaveField* f = Field(name);
    // A missing field counts as 0; a caller that has to tell it from a stored zero must ask Field
    // first.
    return f ? FieldNumber(s_, *f) : 0;
  }

private:
  const SaveImage& s_;
  std::unordered_map<std::string_view, const SaveField*> byName_;
};

void RecordText(TextOut& out, const SaveImage& s, const ShownFields& shown) {
  out.Plain("Captain:          ").Plain(shown("captain")).Line();
  out.Plain("Description:      ").Plain(shown("description")).Line();
  out.Plain("Nation:           ")
      .Coloured(ShownNationColour(static_cast<uint8_t>(shown.Number("nation"))), shown("nation"))
      .Line();
  out.Plain("Era:              ").Plain(shown("era")).Line();
  out.Plain("Level:            ").Plain(shown("level")).Line();

  Box(out, "PARTY");
  Labelled(out, "Men:", shown("men"));
  Labelled(out, "Cannon:", shown("cannon"));
  Labelled(out, "Gold:", shown("gold"));
  Labelled(out, "Food:", shown("food"));
  Labelled(out, "Goods:", shown("goods"));
  Labelled(out, TradeGoodLabel(s.Era()), shown("trade_good"));

  Box(out, "PERSONAL");
  Labelled(out, "Gold:", shown("personal_gold"));
  Labelled(out, "Land:", shown("land"));
  Labelled(out, "Skill:", shown("skill"));
  Labelled(out, "Wounds:", shown("wounds"));

  Box(out, "TITLES");
  for (int n = 0; n < 4; ++n)
    Labelled(out, NationLabels[n], shown("title." + std::string(NationKey(n))));

  Box(out, "SHIPS");
  for (int slot = 1; slot <= Field::Slots; ++slot) {
    const std::string ship = "ship." + std::to_string(slot);
    out.Plain("  ").Left(NumberText(slot), 4);
    // An unused slot still prints its number, so the ships after it keep theirs. The type field of
    // each slot has to be in the indexed list, as Field answers null for a name it lacks.
    if (SlotUnused(s, *shown.Field(ship + ".type"))) {
      out.Plain("None").Line();
      continue;
    }
    out.Left(shown(ship + ".type"), 14).Plain(shown(ship + ".condition")).Line();
  }

  Box(out, "CARGO SPACE");
  Labelled(out, "Total:", shown("capacity"));
  Labelled(out, "In use:", NumberText(CargoInUse(s)));
  Labelled(out, "Empty:", NumberText(FreeCargo(s)));

  Box(out, "MISSION");
  // Kind 0 prints its own word alone, without origin or target.
  if (shown.Number("mission.kind") == 0) {
    out.Plain("  ").Plain(shown("mission.kind")).Line();
  } else {
    Labelled(out, "Object:", shown("mission.kind"));
    Labelled(out, "Origin:", shown("mission.origin"));
    Labelled(out, "Target:", shown("mission.target"));
  }

  Box(out, "POLITICS");
  out.Plain("  ").Left("", LabelWidth).Plain("Spa  Eng  Fre  Dut").Line();
  for (int a = 0; a < 4; ++a) {
    out.Plain("  ").Left(NationLabels[a], LabelWidth);
    // A nation's cell towards itself is blank, and nothing follows the last letter.
    const int last = a == 3 ? 2 : 3;
    for (int b = 0; b <= last; ++b) {
      // The row's nation comes first and the column's second; the two directions of a pair are
      // separate fields, each read for itself.
      const std::string relation =
          "relation." + std::string(NationKey(a)) + "." + std::string(NationKey(b));
      if (a == b)
        out.Plain(" ");
      else
        out.Coloured(RelationColor(static_cast<uint8_t>(shown.Number(relation))),
                     shown.Brief(relation));
      // One letter and four blanks advance five characters, the distance from Spa to Eng in the
      // heading line.
      if (b < last) out.Plain("    ");
    }
    out.Line();
  }
}

void TownsText(TextOut& out, const SaveImage& s, const ShownFields& shown) {
  Box(out, "TOWNS");
  out.Plain("  ")
      .Right("#", 3)
      .Plain("  ")
      .Left("Town", 17)
      .Left("Owner", 9)
      .Right("Forts", 5)
      .Right("Troops", 8)
      .Right("Citizens", 10)
      .Plain("  ")
      .Left("Economy", 9)
      .Right("Gold", 9)
      .Line();
  const int towns = TownsInImage(s);
  for (int town = 0; town < towns; ++town) {
    const std::string t = "town." + std::to_string(town) + ".";
    // The widths repeat those of the heading row above, so a column has to be changed in both
    // places.
    out.Plain("  ")
        .Right(NumberText(town), 3)
        .Plain("  ")
        .Left(shown(t + "name"), 17)
        .Left(shown(t + "owner"), 9,
              ShownNationColour(static_cast<uint8_t>(shown.Number(t + "owner"))))
        .Right(shown(t + "forts"), 5)
        .Right(shown(t + "troops"), 8)
        .Right(shown(t + "citizens"), 10)
        .Plain("  ")
        .Left(shown.Brief(t + "economy"), 9)
        .Right(shown(t + "gold"), 9)
        .Line();
  }
  out.Line();
  Labelled(out, "Treasure fleet:", shown("treasure_fleet"));
  Labelled(out, "Silver train:", shown("silver_train"));
  Labelled(out, "Marked town:", shown("marked_town"));
}

void LogText(TextOut& out, const GameFile& game) {
  const SaveImage& s = game.Store.Image;
  Box(out, "LOG");
  const int entries = LogEntriesInImage(s);
  if (entries == 0) out.Plain("  (no entries)").Line();
  for (int i = 1; i <= entries; ++i) {
    const LogEntry e = ReadLogEntry(s, i);
    const std::string sentence = ScreenText(LogSentence(s, e.Event, e.Param));
    // The date is padded to 8 characters only when a sentence follows it. TextOut gives colour 7
    // as the terminal's own, so the date stays plain beside the sentence.
    out.Plain("  ")
        .Right(NumberText(i), 3)
        .Plain("  ")
        .Left(NumberText(LogYear(s.Era(), e.Day)), 6);
    // An event without a sentence shows its date alone, as the log screen does.
    if (sentence.empty())
      out.Coloured(7, LogDateText(e.Day));
    else
      out.Left(LogDateText(e.Day), 8, 7).Coloured(LogSentenceColor(e.Event), sentence);
    out.Line();
  }
}

// The fields of a part, or of town or entry `index`, in file order.
std::vector<const SaveField*> PartFields(const std::vector<SaveField>& fields, FieldGroup group,
                                         int index = -1) {
  std::vector<const SaveField*> part;
  for (const SaveField& f : fields) {
    if (f.Group != group) continue;
    // Only these two groups mix fields of the table itself with fields of its items; for other
    // groups `index` is ignored. With -1 the table's own fields pass. With 5, those are skipped
    // and only item fields whose Index is 5 remain.
    if (group == FieldGroup::Towns || group == FieldGroup::Log) {
      if (f.OfItem != (index >= 0) || (f.OfItem && f.Index != index)) continue;
    }
    part.push_back(&f);
  }
  return part;
}

Json FieldList(const SaveImage& s, const std::vector<const SaveField*>& part) {
  Json list = Json::array();
  for (const SaveField* f : part) list.push_back(FieldJson(s, *f));
  return list;
}

// A town's or an entry's fields keyed by the last part of the name.
Json ByLastPart(const Json& list) {
  Json object = Json::object();
  for (const Json& f : list) {
    const std::string name = f["name"];
    // "town.3.gold" is keyed as "gold". A name without a dot is kept whole, because npos + 1 wraps
    // to 0. Should two names end alike, the later field replaces the earlier.
    object[name.substr(name.rfind('.') + 1)] = f;
  }
  return object;
}

// A part both ways: `key` keyed by name and `key`_fields in file order.
void Part(Json& doc, const std::string& key, const SaveImage& s,
          const std::vector<const SaveField*>& part) {
  Json list = FieldList(s, part), object = Json::object();
  // The fields are copied here because the same list is moved into the document afterwards.
  for (const Json& f : list) object[f["name"].get<std::string>()] = f;
  doc[key] = std::move(object);
  doc[key + "_fields"] = std::move(list);
}

} // namespace

Json FieldJson(const SaveImage& store, const SaveField& field) {
  const FieldValue v = ValueOf(store, field);
  Json j;
  j["name"] = field.Name;
  j["offset"] = field.Offset;
  // Text has a value but no "stored" key, an unused field has null for both, and a number has its
  // shown form beside the stored one.
  if (v.IsText)
    j["value"] = Utf8(v.Text);
  else if (v.Unused)
    j["value"] = j["stored"] = nullptr;
  else
    j["value"] = v.Shown, j["stored"] = v.Number;
  // The key is left out when there is no word, so a reader of the document must allow for its
  // absence.
  if (!v.Word.empty()) j["word"] = Utf8(v.Word);
  j["editable"] = field.Edit == FieldEdit::Direct;
  return j;
}

std::string ShowText(const GameFile& game, bool colour) {
  TextOut out(colour);
  out.Heading(game.Name).Plain(", " + NumberText(game.Store.Image.Size()) + " bytes").Line().Line();
  const SaveImage& s = game.Store.Image;
  // The log's entries are read as entries, not as fields.
  std::vector<SaveField> fields = GroupFields(s, FieldGroup::Header);
  for (FieldGroup group : {FieldGroup::Record, FieldGroup::Towns})
    for (SaveField& f : GroupFields(s, group)) fields.push_back(std::move(f));
  // Built only once the vector is complete: a later push_back could reallocate it and leave the
  // index pointing at freed fields.
  const ShownFields shown(s, fields);
  RecordText(out, s, shown);
  TownsText(out, s, shown);
  LogText(out, game);
  return out.Text();
}

Json ShowJson(const GameFile& game) {
  const SaveImage& s = game.Store.Image;
  const std::vector<SaveField> fields = SaveFields(s);
  Json doc;
  doc["format"] = JsonFormat;
  doc["file"] = game.Name;
  doc["length"] = s.Size();
  Part(doc, "header", s, PartFields(fields, FieldGroup::Header));
  Part(doc, "record", s, PartFields(fields, FieldGroup::Record));
  // The capacity byte counts in tens, so a stored 12 gives a total of 120.
  doc["cargo"] = {
      {"total", s.Byte(Field::Capacity) * 10}, {"in_use", CargoInUse(s)}, {"empty", FreeCargo(s)}};
  Part(doc, "town_table", s, PartFields(fields, FieldGroup::Towns));
  Json towns = Json::array();
  for (int town = 0; town < TownsInImage(s); ++town) {
    const std::vector<const SaveField*> part = PartFields(fields, FieldGroup::Towns, town);
    Json list = FieldList(s, part);
    // The pairs are evaluated in the order written, so "by_name" has to come before "fields",
    // which moves the list away. As each pair starts with a string, the library makes an object of
    // them, not an array.
    towns.push_back({{"town", town},
                     {"name", TownLabelUtf8(s, town)},
                     {"by_name", ByLastPart(list)},
                     {"fields", std::move(list)}});
  }
  doc["towns"] = std::move(towns);
  Part(doc, "log_table", s, PartFields(fields, FieldGroup::Log));
  Json log = Json::array();
  // Log entries count from 1, unlike the towns, and the same number selects both the entry and its
  // fields.
  for (int i = 1; i <= LogEntriesInImage(s); ++i) {
    const LogEntry e = ReadLogEntry(s, i);
    const std::vector<const SaveField*> part = PartFields(fields, FieldGroup::Log, i);
    Json list = FieldList(s, part);
    log.push_back({{"entry", i},
                   {"year", LogYear(s.Era(), e.Day)},
                   {"date", LogDateText(e.Day)},
                   {"sentence", ScreenText(LogSentence(s, e.Event, e.Param))},
                   {"by_name", ByLastPart(list)},
                   {"fields", std::move(list)}});
  }
  doc["log"] = std::move(log);
  doc["cut"] = game.Cuts;
  return doc;
}
