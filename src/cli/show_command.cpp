#include "show_command.h"

#include "game/field_values.h"
#include "game/log_entries.h"
#include "game/name_tables.h"
#include "game/record_fields.h"
#include "game/town_records.h"
#include "screen_text.h"
#include "text_out.h"
#include "widgets/game_colours.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr uint8_t Default = 0;
constexpr int LabelWidth = 16;
const char* const NationLabels[] = {"Spanish:", "English:", "French:", "Dutch:"};

// The colour the screens give a nation; the terminal's own for the others.
uint8_t NationColour(uint8_t nation) {
  return NationColor(nation) >= 0 ? static_cast<uint8_t>(NationColor(nation)) : Default;
}

void Labelled(TextOut& out, std::string_view label, std::string_view value,
              uint8_t color = Default) {
  out.Plain("  ").Left(label, LabelWidth).Coloured(color, value).Line();
}

void Box(TextOut& out, std::string_view heading) { out.Line().Heading(heading).Line(); }

void RecordText(TextOut& out, const GameFile& game) {
  const SaveImage& s = game.Store.Image;
  const uint8_t nation = s.Byte(Field::Nationality);
  out.Plain("Captain:          ")
      .Plain(ScreenText(ZeroEnded(s.Data(), Header::Captain, Header::CaptainLength)))
      .Line();
  out.Plain("Description:      ")
      .Plain(ScreenText(ZeroEnded(s.Data(), Header::Description, Header::DescriptionLength)))
      .Line();
  out.Plain("Nation:           ").Coloured(NationColour(nation), NationName(nation)).Line();
  out.Plain("Era:              ").Plain(NumberText(EraYear(s.Era())) + "s").Line();
  out.Plain("Level:            ").Plain(LevelText(s.Byte(Field::Level))).Line();

  Box(out, "PARTY");
  Labelled(out, "Men:", NumberText(SignedWord(s, Field::Men)));
  Labelled(out, "Cannon:", NumberText(s.Byte(Field::Cannon)));
  Labelled(out, "Gold:", NumberText(Triple(s, Field::PartyGold)));
  Labelled(out, "Food:", NumberText(SignedWord(s, Field::Food)));
  Labelled(out, "Goods:", NumberText(SignedWord(s, Field::Goods)));
  Labelled(out, TradeGoodLabel(s.Era()), NumberText(SignedWord(s, Field::TradeGood)));

  Box(out, "PERSONAL");
  Labelled(out, "Gold:", NumberText(Triple(s, Field::PersonalGold)));
  Labelled(out, "Land:", NumberText(s.Byte(Field::Land) * 50));
  Labelled(out, "Skill:", SkillText(s.Byte(Field::Skill)));
  Labelled(out, "Wounds:", NumberText(s.Byte(Field::Wounds)));

  Box(out, "TITLES");
  for (int n = 0; n < 4; ++n) Labelled(out, NationLabels[n], TitleRank(s.Byte(Field::Titles + n)));

  Box(out, "SHIPS");
  const int count = s.Byte(Field::ShipCount);
  for (int slot = 1; slot <= Field::Slots; ++slot) {
    out.Plain("  ").Left(NumberText(slot), 4);
    if (slot > count) {
      out.Plain("None").Line();
      continue;
    }
    out.Left(ShipTypeText(ShipByte(s, slot), s.Era()), 14)
        .Plain(ConditionText(ShipByte(s, slot)))
        .Line();
  }

  Box(out, "CARGO SPACE");
  Labelled(out, "Total:", NumberText(s.Byte(Field::Capacity)) + "0");
  Labelled(out, "In use:", NumberText(CargoInUse(s)));
  Labelled(out, "Empty:", NumberText(FreeCargo(s)));

  Box(out, "MISSION");
  const uint8_t kind = s.Byte(Field::MissionKind);
  if (kind == 0) {
    out.Plain("  NONE").Line();
  } else {
    Labelled(out, "Object:", MissionText(kind));
    Labelled(out, "Origin:", TownLabelUtf8(s, s.Byte(Field::MissionOrigin)));
    Labelled(out, "Target:", TownLabelUtf8(s, s.Byte(Field::MissionTarget)));
  }

  Box(out, "POLITICS");
  out.Plain("  ").Left("", LabelWidth).Plain("Spa  Eng  Fre  Dut").Line();
  for (int a = 0; a < 4; ++a) {
    out.Plain("  ").Left(NationLabels[a], LabelWidth);
    // A nation's cell towards itself is blank, and nothing follows the last letter.
    const int last = a == 3 ? 2 : 3;
    for (int b = 0; b <= last; ++b) {
      const uint8_t relation = Relation(s, a, b);
      if (a == b)
        out.Plain(" ");
      else
        out.Coloured(RelationColor(relation), std::string(1, RelationLetter(relation)));
      if (b < last) out.Plain("    ");
    }
    out.Line();
  }
}

void TownsText(TextOut& out, const GameFile& game) {
  const SaveImage& s = game.Store.Image;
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
    const TownRowTexts row = TownRow(s, town);
    out.Plain("  ")
        .Right(NumberText(town), 3)
        .Plain("  ")
        .Left(TownLabelUtf8(s, town), 17)
        .Left(ScreenText(row.Owner), 9, NationColour(TownByte(s, town, TownField::Owner)))
        .Right(row.Forts, 5)
        .Right(row.Troops, 8)
        .Right(row.Citizens, 10)
        .Plain("  ")
        .Left(row.Economy, 9)
        .Right(row.Gold, 9)
        .Line();
  }
  out.Line();
  const uint8_t marked = MarkedTown(s);
  Labelled(out, "Treasure fleet:", ScreenText(TreasureFleetText(s)));
  Labelled(out, "Silver train:", ScreenText(SilverTrainText(s)));
  Labelled(out,
           "Marked town:", TownInImage(s, marked) ? TownLabelUtf8(s, marked) : NumberText(marked));
}

void LogText(TextOut& out, const GameFile& game) {
  const SaveImage& s = game.Store.Image;
  Box(out, "LOG");
  const int entries = LogEntriesInImage(s);
  if (entries == 0) out.Plain("  (no entries)").Line();
  for (int i = 1; i <= entries; ++i) {
    const LogEntry e = ReadLogEntry(s, i);
    const std::string sentence = ScreenText(LogSentence(s, e.Event, e.Param));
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

Json FieldList(const SaveImage& store, const std::vector<SaveField>& fields, FieldGroup group,
               int index = -1) {
  Json list = Json::array();
  for (const SaveField& f : fields) {
    if (f.Group != group) continue;
    if (group == FieldGroup::Towns || group == FieldGroup::Log) {
      const bool perItem = f.Role != FieldRole::SilverTrain && f.Role != FieldRole::TreasureFleet &&
                           f.Role != FieldRole::MarkedTown && f.Role != FieldRole::TownCount &&
                           f.Role != FieldRole::LogCount;
      if (perItem != (index >= 0) || (perItem && f.Index != index)) continue;
    }
    list.push_back(FieldJson(store, f));
  }
  return list;
}

} // namespace

Json FieldJson(const SaveImage& store, const SaveField& field) {
  const FieldValue v = ValueOf(store, field);
  Json j;
  j["name"] = field.Name;
  j["offset"] = field.Offset;
  if (v.IsText)
    j["value"] = Utf8(v.Text);
  else if (v.Unused)
    j["value"] = nullptr;
  else
    j["value"] = v.Number;
  if (!v.Word.empty()) j["word"] = Utf8(v.Word);
  j["editable"] = field.Edit == FieldEdit::Direct;
  return j;
}

std::string ShowText(const GameFile& game, bool colour) {
  TextOut out(colour);
  out.Heading(game.Name).Plain(", " + NumberText(game.Store.Image.Size()) + " bytes").Line().Line();
  RecordText(out, game);
  TownsText(out, game);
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
  doc["header"] = FieldList(s, fields, FieldGroup::Header);
  doc["record"] = FieldList(s, fields, FieldGroup::Record);
  doc["cargo"] = {
      {"total", s.Byte(Field::Capacity) * 10}, {"in_use", CargoInUse(s)}, {"empty", FreeCargo(s)}};
  doc["town_table"] = FieldList(s, fields, FieldGroup::Towns);
  Json towns = Json::array();
  for (int town = 0; town < TownsInImage(s); ++town)
    towns.push_back({{"town", town},
                     {"name", TownLabelUtf8(s, town)},
                     {"fields", FieldList(s, fields, FieldGroup::Towns, town)}});
  doc["towns"] = std::move(towns);
  doc["log_table"] = FieldList(s, fields, FieldGroup::Log);
  Json log = Json::array();
  for (int i = 1; i <= LogEntriesInImage(s); ++i) {
    const LogEntry e = ReadLogEntry(s, i);
    log.push_back({{"entry", i},
                   {"year", LogYear(s.Era(), e.Day)},
                   {"date", LogDateText(e.Day)},
                   {"sentence", ScreenText(LogSentence(s, e.Event, e.Param))},
                   {"fields", FieldList(s, fields, FieldGroup::Log, i)}});
  }
  doc["log"] = std::move(log);
  doc["cut"] = game.Cuts;
  return doc;
}
