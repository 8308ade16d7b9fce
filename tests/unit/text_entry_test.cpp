// Typing a line of text with the PATH dialog's rules.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "shell/path_dialog.h"
#include "support/graphics_session.h"
#include "widgets/text_entry.h"

namespace {

std::string Type(Script keys, TextEntryRules rules = PathRules()) {
  GraphicsSession s(std::move(keys));
  s.p.SetTextJustify(LeftText, CenterText);
  return TextEntry(s.p, 136, 29, rules);
}

TEST(TextEntry, AcceptsOnlyWhatTheRulesAllow) {
  struct Case {
    const char* keys;
    const char* result;
  } cases[] = {
      {"c:\\games\r", "C:\\GAMES"},             // lower case becomes capitals
      {"~/my games/.x-1\r", "~/MY GAMES/.X-1"}, // any printable character, also first
      {" ..\r", " .."},                         // a space and dots first
      {"a\x01\x7f\tb\r", "AB"},                 // control characters are not typed
      {"ab\b\bc\r", "C"},                       // backspace removes
      {"\b\bx\r", "X"},                         // backspace on an empty field changes nothing
      {"\r", ""},                               // Enter on an empty field
      {"abc\033", "\033"},                      // Esc cancels whatever was typed
  };
  for (const Case& c : cases) EXPECT_EQ(Type(Script().Keys(c.keys)), c.result) << c.keys;

  // An extra character that may not come first.
  TextEntryRules later = PathRules();
  later.AllowedFirst.reset();
  later.Allowed.set(':');
  EXPECT_EQ(Type(Script().Keys(":a:\r"), later), "A:");
}

TEST(TextEntry, IgnoresExtendedKeysWhole) {
  // Up is 0 + 72, which must not type an "H".
  EXPECT_EQ(Type(Script().Key('a').Extended(Scan::Up).Extended(Scan::F1).Key('b').Key('\r')), "AB");
}

TEST(TextEntry, StopsAtTheMaximumLengthButStillDeletes) {
  TextEntryRules sixtyAtMost = PathRules();
  sixtyAtMost.MaxLen = 60;
  sixtyAtMost.Shown = 0;
  std::string sixty(60, 'A');
  EXPECT_EQ(Type(Script().Keys(sixty).Keys("BC\r"), sixtyAtMost), sixty);
  EXPECT_EQ(Type(Script().Keys(sixty).Keys("B\b\r"), sixtyAtMost), sixty.substr(0, 59));
}

// The screen's rows 20..36 while `keys` are typed, before Enter.
std::vector<uint8_t> BoxWhileTyping(const std::string& keys) {
  std::vector<uint8_t> rows;
  GraphicsSession* session = nullptr;
  GraphicsSession s(Script()
                        .Keys(keys)
                        .Check([&] {
                          for (int y = 20; y <= 36; ++y)
                            for (int x = 0; x < Framebuffer::Width; ++x)
                              rows.push_back(session->At(x, y));
                        })
                        .Key('\r'));
  session = &s;
  s.p.SetTextJustify(LeftText, CenterText);
  TextEntry(s.p, 136, 29, PathRules());
  return rows;
}

// A path longer than the box scrolls within it: the box keeps its size and shows the text's
// last 59 characters with the cursor after them, just as if only those had been typed.
TEST(TextEntry, ALongPathScrollsWithinTheBoxWithItsEndInView) {
  std::string path = "/" + std::string(70, 'A') + "/XYZ";
  EXPECT_EQ(BoxWhileTyping(path), BoxWhileTyping(path.substr(path.size() - 59)));
  EXPECT_EQ(BoxWhileTyping(path + std::string(16, '\b')), BoxWhileTyping(path.substr(0, 59)))
      << "backspace scrolls back";
  EXPECT_EQ(Type(Script().Keys(path + "\r")), path) << "the whole path";
  const std::string longest(PATH_MAX - 1, 'B');
  EXPECT_EQ(Type(Script().Keys(longest + "C\r")), longest) << "up to the host's limit";
}

TEST(TextEntry, DrawsTheBoxCursorAndFinalText) {
  GraphicsSession* session = nullptr;
  bool checked = false;
  GraphicsSession s(Script()
                        .Keys("AB")
                        .Check([&] {
                          const GraphicsSession& t = *session;
                          checked = true;
                          // The box spans x 135..616, rows 24..32, in colour 7.
                          EXPECT_EQ(t.At(135, 24), 7);
                          EXPECT_EQ(t.At(616, 32), 7);
                          EXPECT_EQ(t.At(134, 28), 0);
                          // The text in colour 0 within x 136..151, the cursor after it.
                          int text = 0, cursor = 0;
                          for (int y = 24; y <= 32; ++y)
                            for (int x = 136; x < 168; ++x)
                              (x < 152 ? text : cursor) += t.At(x, y) == 0;
                          EXPECT_GT(text, 10);
                          EXPECT_GT(cursor, 0);
                        })
                        .Key('\r'));
  session = &s;
  s.p.SetTextJustify(LeftText, CenterText);
  EXPECT_EQ(TextEntry(s.p, 136, 29, PathRules()), "AB");
  EXPECT_TRUE(checked);
  // Afterwards the box is painted in colour 1 and the text drawn in 14.
  EXPECT_EQ(s.At(135, 24), 1);
  EXPECT_EQ(s.At(616, 32), 1);
  int done = 0;
  for (int y = 24; y <= 32; ++y)
    for (int x = 136; x < 152; ++x) done += s.At(x, y) == 14;
  EXPECT_GT(done, 10);
}

TEST(TextEntry, UnusableRulesReturnAtOnce) {
  TextEntryRules none;
  EXPECT_EQ(Type(Script{}, none), "");
  TextEntryRules inverted = PathRules();
  inverted.MinLen = 5;
  inverted.MaxLen = 4;
  EXPECT_EQ(Type(Script{}, inverted), "");
}

} // namespace
