// How one entry of the captain's log reads: its date and year, the town names, ships and
// titles of the log's own tables, and every event's sentence and colour.
#include <gtest/gtest.h>

#include "game/log_entries.h"
#include "game/save_image.h"
#include "support/small_game.h"
#include "widgets/game_colours.h"

namespace {

// Six towns, so the town count byte is 5; town 2's name has zero bytes between its letters
// and town 3's fills all fifteen bytes.
GameSpec LogTownsGame() {
  GameSpec g = SmallGame("Logbook");
  g.towns.resize(6);
  // The explicit length of 10 keeps the zero bytes; built from the bare literal, the string would
  // end after "Sa".
  const std::string names[] = {"Puerto Alto",     "Santa Lucia", std::string("Sa\0n\0\0Juan", 10),
                               "Port of Fifteen", "Fort Amber",  "Cay Solano"};
  for (int t = 0; t < 6; ++t) g.towns[t].name = names[t];
  return g;
}

// Log dates use twelve months of 30 days, so a year has 360. Day 749 is 2 * 360 + 29, which gives
// Jan 30 two years on. Days above 32767 must stay unsigned: 65535 is 182 * 360 + 15, which gives
// Jan 16, 1742. Each era starts 20 years after the one before, so era 5 adds 100 years.
TEST(LogEntries, DatesAndYears) {
  const struct {
    uint16_t day;
    const char* date;
    int yearInEra0;
  } cases[] = {{0, "Jan 1", 1560},     {29, "Jan 30", 1560},   {30, "Feb 1", 1560},
               {64, "Mar 5", 1560},    {359, "Dec 30", 1560},  {360, "Jan 1", 1561},
               {749, "Jan 30", 1562},  {750, "Feb 1", 1562},   {3599, "Dec 30", 1569},
               {32767, "Jan 8", 1651}, {32768, "Jan 9", 1651}, {33119, "Dec 30", 1651},
               {33120, "Jan 1", 1652}, {65535, "Jan 16", 1742}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day);
    EXPECT_EQ(LogDateText(c.day), c.date);
    EXPECT_EQ(LogYear(0, c.day), c.yearInEra0);
    EXPECT_EQ(LogYear(5, c.day), c.yearInEra0 + 100);
  }
  EXPECT_EQ(LogYear(2, 750), 1602);
}

TEST(LogEntries, TownNamesSkipZerosAndMarkNumbersPastTheTable) {
  SaveImage image = SaveImage::FromBytes(BuildSave(LogTownsGame()));
  // The count byte holds the last town's number, one less than the number of towns. The checks at
  // 5 and 6 below rest on this, so a wrong count stops the test here.
  ASSERT_EQ(image.TownCount(), 5);
  // The byte after a full name belongs to the record, not to the name.
  image.SetByte(image.TownOffset(3) + 79, 'X');
  EXPECT_EQ(LogTownName(image, 0), "Puerto Alto");
  // Zero bytes are dropped and the letters close up, unlike the town name field on its screen,
  // which shows a zero as a blank.
  EXPECT_EQ(LogTownName(image, 2), "SanJuan");
  EXPECT_EQ(LogTownName(image, 3), "Port of Fifteen");
  EXPECT_EQ(LogTownName(image, 5), "Cay Solano") << "equal to the town count";
  EXPECT_EQ(LogTownName(image, 6), "**6**");
  EXPECT_EQ(LogTownName(image, 200), "**200**");
}

// One byte is read in two ways. For a ship the high four bits give the nation and the low four the
// type; for a title the top two bits give the nation and the low six the rank. So 66, or 0x42, is
// nation 4 and type 2, a pirate barque, but also nation 1 and rank 2, an English Captain. An
// unknown ship part is left blank around the space that joins the two, while an unknown rank makes
// the whole title a single space.
TEST(LogEntries, ShipsAndTitlesFromTheirBytes) {
  const struct {
    uint8_t param;
    const char* ship;
    const char* title;
  } cases[] = {
      {0, "Spanish pinnace", " "},
      {9, "Spanish ", "Spanish Duke"},
      {10, "Spanish ", " "},
      {23, "English galleon", " "},
      {64, "pirate pinnace", " "},
      {65, "pirate sloop", "English Ensign"},
      {66, "pirate barque", "English Captain"},
      {72, "pirate fast galleon", "English Marquis"},
      {74, "pirate ", " "},
      {80, " pinnace", " "},
      {129, " sloop", "French Ensign"},
      {137, " ", "French Duke"},
      {201, " ", "Dutch Duke"},
      {202, " ", " "},
      {255, " ", " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.param));
    EXPECT_EQ(LogShipText(c.param), c.ship);
    EXPECT_EQ(LogTitleText(c.param), c.title);
  }
}

TEST(LogEntries, EverySentenceAndItsColour) {
  constexpr uint8_t Green = 10, Cyan = 11, LightRed = 12, Magenta = 13, Yellow = 14, White = 15;
  // The event decides how the parameter is read: as a town number, a ship or title byte, or a
  // packed pair. In events 16 to 18 the first nation is param % 4 and the second param / 4, so 13
  // is English and Dutch. In events 19, 22 and 23 the town is param / 4, so 255 names town 63,
  // past the table. Event 26 has words for 0 to 3 and reads a larger number as a ship.
  const struct {
    uint8_t event, param;
    const char* sentence;
    uint8_t color;
  } cases[] = {
      {0, 1, "", Yellow},
      {1, 4, "Visited Fort Amber.", Yellow},
      {1, 99, "Visited **99**.", Yellow},
      {2, 66, "Titled as English Captain.", Magenta},
      {2, 10, "Titled as  .", Magenta},
      {3, 2, "Plundered SanJuan.", Yellow},
      {4, 23, "Captured a English galleon.", Cyan},
      {4, 9, "Captured a Spanish .", Cyan},
      {5, 0x35, "Sank a Dutch frigate.", Cyan},
      {6, 0x48, "Engaged a pirate fast galleon.", Cyan},
      {7, 0, "Found great lost treasure.", Yellow},
      {8, 0, "Found buried treasure.", Yellow},
      {9, 0, "Bad guy spotted.", Yellow},
      {10, 6, "French pirate amnesty.", Yellow},
      {11, 0, "Indians attack Puerto Alto.", Yellow},
      {12, 1, "New gold mine in Santa Lucia.", Yellow},
      {13, 5, "Malaria strikes Cay Solano.", Yellow},
      {14, 6, "New governor in **6**.", Yellow},
      {15, 3, "Pirates plunder Port of Fifteen.", Yellow},
      {16, 1 + 4 * 3, "English and Dutch go to war.", Yellow},
      {17, 2 + 4 * 0, "French and Spanish make peace.", Yellow},
      {18, 3 + 4 * 4, "Dutch and pirate ally.", Yellow},
      {18, 0 + 4 * 5, "Spanish and  ally.", Yellow},
      {19, 4 * 5 + 3, "Dutch capture Cay Solano.", Yellow},
      {19, 4 * 6 + 1, "English capture **6**.", Yellow},
      {20, 1, "", Yellow},
      {21, 1, "", Yellow},
      {22, 4 * 2 + 2, "Captured SanJuan.", Yellow},
      {23, 255, "Failed to take **63**.", Yellow},
      {24, 0, "Captured the treasure fleet.", Yellow},
      {25, 0, "Captured the silver train.", Yellow},
      {26, 0, "Rescued my sister.", LightRed},
      {26, 1, "Rescued my father.", LightRed},
      {26, 2, "Rescued my niece.", LightRed},
      {26, 3, "Rescued my uncle.", LightRed},
      {26, 23, "Rescued English galleon", LightRed},
      {27, 0, "Today.", White},
      {28, 0, "Accepted delivery mission.", Green},
      {29, 0, "Accepted delivery mission.", Green},
      {30, 0, "Accepted mission.", Green},
      {31, 0, "Accepted rescue mission.", Green},
      {32, 0, "Completed delivery mission.", Green},
      {33, 0, "Completed delivery mission.", Green},
      {34, 0, "Completed mission.", Green},
      {35, 0, "Completed rescue mission.", Green},
      {36, 0, "Governor displeased by failure.", Green},
      {37, 0, "", Yellow},
      {93, 0, "", Yellow},
      {94, 0, "Pirate spotted.", Green},
      {95, 0, "", Yellow},
      {98, 0, "Captured pirate.", Green},
      {99, 0, "", Yellow},
      {255, 0, "", Yellow},
  };
  SaveImage image = SaveImage::FromBytes(BuildSave(LogTownsGame()));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "event " << int(c.event) << ", param " << int(c.param));
    EXPECT_EQ(LogSentence(image, c.event, c.param), c.sentence);
    // The colour depends on the event alone, and events without a sentence still give yellow.
    EXPECT_EQ(LogSentenceColor(c.event), c.color);
  }
}

// Entries come from their own bytes; a count that runs past the loaded bytes is cut to the
// entries that lie wholly inside them.
TEST(LogEntries, EntriesByNumberAndTheCountThatCanBeShown) {
  GameSpec g = LogTownsGame();
  // An entry takes eight bytes: the day in the first two, low byte first, the event in the third
  // and the parameter in the fifth. 0x2C, 0x01 is day 300. The 0xAA between event and parameter
  // would show up if either were read from the wrong byte.
  g.log = {{0x2C, 0x01, 4, 0xAA, 23, 0, 0, 0}, {0xFF, 0xFF, 98, 0, 7, 0, 0, 0}};
  std::vector<uint8_t> bytes = BuildSave(g);
  {
    SaveImage image = SaveImage::FromBytes(bytes);
    EXPECT_EQ(ShownLogCount(image), 2);
    // Entries are numbered from 1, not 0.
    const LogEntry first = ReadLogEntry(image, 1), second = ReadLogEntry(image, 2);
    EXPECT_EQ(first.Day, 300);
    EXPECT_EQ(first.Event, 4);
    EXPECT_EQ(first.Param, 23);
    EXPECT_EQ(second.Day, 65535);
    EXPECT_EQ(second.Event, 98);
  }
  // Entries start at byte 744, so the number that can be shown is the smaller of the count and
  // (size - 744) / 8 rounded down. In 7000 bytes that is 782, below both 900 and 65535. With 23
  // bytes after the start, the third entry lacks one byte and isn't shown; with 24 it is.
  const struct {
    uint16_t count;
    int size, shown;
  } cases[] = {{65535, 7000, (7000 - 744) / 8},
               {900, 7000, (7000 - 744) / 8},
               {3, 744 + 16, 2},
               {3, 744 + 23, 2},
               {3, 744 + 24, 3},
               {1, 700, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " entries in " << c.size << " bytes");
    std::vector<uint8_t> b = bytes;
    b.resize(c.size);
    // The count occupies bytes 742 and 743, low byte first. A 700-byte save ends before them, so
    // writing there would run off the vector, and no entry can be shown.
    if (c.size > 743) {
      b[742] = c.count & 0xFF;
      b[743] = c.count >> 8;
    }
    SaveImage image = SaveImage::FromBytes(b);
    if (c.size > 743) {
      // The image reports the count just as stored, even 65535; only the shown count is cut to the
      // loaded bytes.
      EXPECT_EQ(image.LogCount(), c.count);
    }
    EXPECT_EQ(ShownLogCount(image), c.shown);
  }
}

} // namespace
