// The window's title follows the loaded captain and the unsaved changes, and is set only when
// one of them changes.
#include <gtest/gtest.h>

#include "platform/sdl/x11_window.h"
#include "shell/window_title.h"
#include "support/program_run.h"
#include "support/saves.h"

namespace {

TEST(WindowTitle, NamesTheCaptainAndMarksChanges) {
  const struct {
    bool loaded;
    std::string captain;
    bool modified;
    std::string title;
  } cases[] = {
      {false, "", false, "Quartermaster"},
      {true, "Kidd", false, "Quartermaster \u2014 Kidd"},
      {true, "Kidd", true, "Quartermaster \u2014 Kidd *"},
      {true, "Jos\x82  ", false, "Quartermaster \u2014 Jos\u00e9"},
      {true, std::string("Ana\0\0", 5), true, "Quartermaster \u2014 Ana *"},
      {true, "\x8e\x99\x9a\xe1", false, "Quartermaster \u2014 \u00c4\u00d6\u00dc\u00df"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TWindowTitle::TitleOf(c.loaded, c.captain, c.modified), c.title) << c.captain;
}

TEST(WindowTitle, ChangesOnlyWhenTheCaptainOrTheChangesDo) {
  GameDir dir;
  WriteSlot(dir, 0, SmallGame("Ned Colder"));
  WriteSlot(dir, 3, SmallGame("Isa Marin", 7400, 2));
  ProgramRun r(dir.Path(), Started()
                               .Key('0')
                               .Key('a')
                               .Click(188, 140) // raises the men on the alter screen
                               .Click(188, 140)
                               .Key('x')
                               .Key('s')
                               .Key('3')
                               .Key('x')
                               .Key(' '));
  EXPECT_EQ(r.Run(), 0);
  const std::string ned = "Quartermaster \u2014 Ned Colder";
  EXPECT_EQ(r.host.Titles(),
            (std::vector<std::string>{ned, ned + " *", ned, "Quartermaster \u2014 Isa Marin"}));
}

// WM_NAME holds ISO 8859-1: what it cannot hold becomes "?", a dash "-", and a broken UTF-8
// sequence never swallows the characters after it.
TEST(WindowTitle, WmNameTakesTheTitleInLatin1) {
  const struct {
    std::string utf8, latin1;
  } cases[] = {
      {"Quartermaster \u2014 Kidd *", "Quartermaster - Kidd *"},
      {"Jos\u00e9 \u00c4\u00df\u00ff", "Jos\xe9 \xc4\xdf\xff"},
      {"\u263a\u2593 \U0001f600 \u0080", "?? ? ?"},
      {"a\xe2\x80 b\xff c\x80", "a? b? c?"},
      {"end\xc3", "end?"},
  };
  for (const auto& c : cases) EXPECT_EQ(Latin1Title(c.utf8), c.latin1) << c.utf8;
}

} // namespace
