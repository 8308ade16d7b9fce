// The town table: where it lies behind the log, how its fields read and write, the economy
// texts, and records that lie outside the loaded bytes.
#include <gtest/gtest.h>

#include "game/save_image.h"
#include "game/town_records.h"
#include "support/small_game.h"

namespace {

TEST(TownRecords, TableFollowsTheLog) {
  for (int logCount : {0, 3}) {
    GameSpec g = SmallGame("Towns");
    g.log.resize(logCount);
    g.towns[1].forts = 3;
    g.towns[1].gold = -2;
    g.towns[1].mapX = 0x1234;
    SaveImage image = SaveImage::FromBytes(BuildSave(g));
    SCOPED_TRACE(logCount);
    EXPECT_EQ(image.TownOffset(0), logCount == 0 ? 780 : 804);
    EXPECT_EQ(image.TownCount(), 2);
    EXPECT_EQ(image.Byte(776 + 8 * logCount), 2);
    EXPECT_EQ(TownByte(image, 1, TownField::Forts), 3);
    EXPECT_EQ(TownGold(image, 1), -2);
    EXPECT_EQ(TownWord(image, 1, TownField::MapX), 0x1234);
    SetTownGold(image, 1, 500);
    EXPECT_EQ(image.Byte(image.TownOffset(1) + 14), 500 & 0xFF);
    EXPECT_EQ(image.Byte(image.TownOffset(1) + 15), 500 >> 8);
  }
}

TEST(TownRecords, EconomyTextsByTheTopTwoBits) {
  const struct {
    uint8_t byte;
    const char* shortText;
    const char* longText;
  } cases[] = {{0, "St *", "Struggling"},     {63, "St *", "Struggling"},
               {64, "Su **", "Surviving"},    {127, "Su **", "Surviving"},
               {128, "Pr ***", "Prospering"}, {192, "We ****", "Wealthy"},
               {255, "We ****", "Wealthy"}};
  for (const auto& c : cases) {
    EXPECT_EQ(EconomyShortText(EconomyLevel(c.byte)), c.shortText) << int(c.byte);
    EXPECT_EQ(EconomyLongText(EconomyLevel(c.byte)), c.longText) << int(c.byte);
  }
}

// A record whose used bytes run past the end of the file is not there: it reads as zeros and
// takes no writes, so nothing outside the loaded bytes is touched.
TEST(TownRecords, RecordsOutsideTheLoadedBytesReadZeroAndTakeNoWrites) {
  GameSpec g = SmallGame("Short");
  g.size = 780 + 80 + 78; // the last byte of record 1's name lies just past the end
  g.towns[0].forts = 2;
  SaveImage image = SaveImage::FromBytes(BuildSave(g));
  EXPECT_TRUE(TownInImage(image, 0));
  EXPECT_FALSE(TownInImage(image, 1));
  EXPECT_FALSE(TownInImage(image, -1));
  EXPECT_EQ(TownByte(image, 0, TownField::Forts), 2);
  const SaveImage before = image;
  SetTownByte(image, 1, TownField::Owner, 3);
  SetTownGold(image, 1, 7);
  EXPECT_EQ(image, before);
  EXPECT_EQ(TownByte(image, 1, TownField::Owner), 0);
  EXPECT_EQ(image.TownName(1), std::string(15, ' '));
}

} // namespace
