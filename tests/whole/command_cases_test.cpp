// The fuzzer's command lines on saved games, as whole runs with all their checks: the seeds
// reach what they are meant to, and the encoding of a command round-trips.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "whole_run.h"

namespace {

RunReport Replay(const std::string& name) {
  std::ifstream in(std::string(QM_FUZZ_CORPUS) + "/" + name, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  EXPECT_FALSE(bytes.empty()) << name;
  return RunWholeProgram(DecodeCase(bytes.data(), bytes.size()));
}

TEST(CommandCases, SeedsReachWhatTheyAreFor) {
  const struct {
    const char* seed;
    int code;
    int changedSaves;
    bool fault;
  } seeds[] = {
      // A short write is written on to the end; a full disk leaves the file as it was.
      {"cli-show", 0, 0, false},
      {"cli-show-json", 0, 0, false},
      {"cli-show-damaged", 2, 0, false},
      {"cli-diff-json", 1, 0, false},
      {"cli-diff-same", 0, 0, false},
      {"cli-diff-kinds", 2, 0, false},
      {"cli-set-short-file", 2, 0, false},
      {"cli-set", 0, 1, false},
      {"cli-set-refused", 2, 0, false},
      {"cli-set-short-write", 0, 1, true},
      {"cli-set-disk-full", 2, 0, true},
      {"cli-fields", 0, 0, false},
      {"cli-fields-json", 0, 0, false},
      {"cli-fields-complete", 0, 0, false},
      {"cli-fields-complete-word", 0, 0, false},
  };
  for (const auto& s : seeds) {
    const RunReport r = Replay(s.seed);
    EXPECT_TRUE(r.findings.empty()) << s.seed << ":\n" << Describe(r);
    EXPECT_EQ(r.command, s.code) << s.seed;
    EXPECT_EQ(r.changedSaves, s.changedSaves) << s.seed;
    EXPECT_EQ(r.faultFired, s.fault) << s.seed;
  }
}

// The saves of the fuzzer's seeds and findings, hostile ones among them, shown as text and as
// JSON and compared with themselves changed: the checks of a run hold for each.
TEST(CommandCases, EverySaveOfTheCorpusShowsAndCompares) {
  int shown = 0;
  for (const char* dir : {QM_FUZZ_CORPUS, QM_FUZZ_REGRESSIONS})
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                       std::istreambuf_iterator<char>()};
      FuzzCase c = DecodeCase(bytes.data(), bytes.size());
      c.fault = {};
      for (CommandKind kind : {CommandKind::Show, CommandKind::ShowJson, CommandKind::DiffJson}) {
        c.command = CaseCommand{kind, 0, OtherFile, {{742, 1}, {900, 0x40}, {13, 1}}, {}};
        const RunReport r = RunWholeProgram(c);
        EXPECT_TRUE(r.findings.empty()) << entry.path().filename() << ":\n" << Describe(r);
        shown += r.command == 0;
      }
    }
  EXPECT_GT(shown, 20);
}

TEST(CommandCases, TheTrailerRoundTripsAndLeavesTheRestAlone) {
  FuzzCase c;
  c.save = {1, 2, 3, 'Q', 'M'};
  c.Key('x');
  c.command = CaseCommand{CommandKind::Set, 3, 12, {{742, 1}, {9000, 255}}, {}};
  CaseAssignment word;
  word.kind = CaseAssignment::Kind::Word;
  word.field = 0x8005;
  word.value = 7;
  CaseAssignment text;
  text.kind = CaseAssignment::Kind::Text;
  text.text = "men";
  c.command->assignments = {word, text};
  const std::vector<uint8_t> bytes = EncodeCase(c);
  const FuzzCase back = DecodeCase(bytes.data(), bytes.size());
  EXPECT_EQ(back.save, c.save);
  EXPECT_EQ(back.events.size(), 1u);
  ASSERT_TRUE(back.command.has_value());
  EXPECT_EQ(back.command->kind, CommandKind::Set);
  EXPECT_EQ(back.command->first, 3);
  EXPECT_EQ(back.command->second, 12);
  EXPECT_EQ(back.command->patches, c.command->patches);
  ASSERT_EQ(back.command->assignments.size(), 2u);
  EXPECT_EQ(back.command->assignments[0].field, 0x8005);
  EXPECT_EQ(back.command->assignments[0].value, 7);
  EXPECT_EQ(back.command->assignments[1].text, "men");
  // --fields keeps its options, and the kinds below it keep their meaning.
  c.command = CaseCommand{CommandKind::Fields, 2, 0, {}, {text}};
  c.command->fields = FieldsFile | FieldsComplete;
  const std::vector<uint8_t> fields = EncodeCase(c);
  const FuzzCase fieldsBack = DecodeCase(fields.data(), fields.size());
  ASSERT_TRUE(fieldsBack.command.has_value());
  EXPECT_EQ(fieldsBack.command->kind, CommandKind::Fields);
  EXPECT_EQ(fieldsBack.command->fields, FieldsFile | FieldsComplete);
  const uint8_t setJson[] = {4 + 5 * 3};
  EXPECT_EQ(DecodeCommand(setJson, 1).kind, CommandKind::Set);
  EXPECT_EQ(DecodeCommand(setJson, 1).form, CommandForm::SetJson);
  // Without the trailer the case is a run of the window, as before.
  c.command.reset();
  const std::vector<uint8_t> plain = EncodeCase(c);
  EXPECT_FALSE(DecodeCase(plain.data(), plain.size()).command.has_value());
}

} // namespace
