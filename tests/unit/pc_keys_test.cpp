// The PC keyboard's numbers and the UTF-8 decoder that the window's and the page's keyboards
// share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/pc_keys.h"

TEST(PcKeys, CharactersPlacesAndTheKeypadHaveTheBiosScanCodes) {
  struct Case {
    char c;
    uint8_t scan;
  } us[] = {{'a', 30}, {'A', 30}, {'q', 16},  {'1', 2},  {'!', 2},  {'0', 11}, {'=', 13},
            {' ', 57}, {'~', 41}, {'\\', 43}, {'|', 43}, {'/', 53}, {'?', 53}, {'\t', 0}};
  for (const Case& c : us) EXPECT_EQ(PcKeys::UsScanCode(uint8_t(c.c)), c.scan) << c.c;
  EXPECT_EQ(PcKeys::UsScanCode(130), 0) << "no e acute on the US layout";

  struct Place {
    const char* code;
    uint8_t scan;
  } places[] = {
      {"KeyQ", 16},      {"KeyZ", 44},   {"Digit1", 2}, {"Digit0", 11},        {"Semicolon", 39},
      {"Backquote", 41}, {"Space", 57},  {"Slash", 53}, {"IntlBackslash", 86}, {"Keyq", 0},
      {"KeyAA", 0},      {"Numpad1", 0}, {"", 0}};
  for (const Place& p : places) EXPECT_EQ(PcKeys::PlaceScan(p.code), p.scan) << p.code;

  const std::string keypad = "7894561230.";
  const uint8_t scans[] = {71, 72, 73, 75, 76, 77, 79, 80, 81, 82, 83};
  for (size_t i = 0; i < keypad.size(); ++i)
    EXPECT_EQ(PcKeys::KeypadScan(keypad[i]), scans[i]) << keypad[i];
  EXPECT_EQ(PcKeys::KeypadScan('+'), 0);
}

TEST(PcKeys, Utf8SequencesDecodeOneByOneAndBadOnesAreMarked) {
  struct Case {
    std::string text;
    std::vector<int32_t> expected;
  } cases[] = {
      {"aZ", {'a', 'Z'}},
      {"\xC3\xA9", {0xE9}},             // é
      {"\xE2\x82\xAC!", {0x20AC, '!'}}, // €
      {"\xF0\x9F\x98\x80", {0x1F600}},  // four bytes
      {"\xFF"
       "a",
       {-1, 'a'}},                     // no lead byte
      {"\xC3", {-1}},                  // cut short at the end
      {"\xE2\x28\xA1", {-1, '(', -1}}, // broken in the middle: the rest is read
      {"\x80", {-1}},                  // a continuation alone
  };
  for (const Case& c : cases) {
    std::vector<int32_t> got;
    for (std::string_view text = c.text; !text.empty();) got.push_back(TakeCodePoint(text));
    EXPECT_EQ(got, c.expected) << c.text;
  }
}
