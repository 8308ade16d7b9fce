// The save image: made from bytes in one place, its tables located there, every access
// bounds-checked, copied and compared whole.
#include <gtest/gtest.h>

#include "game/save_image.h"
#include "game/save_layout.h"
#include "support/small_game.h"

namespace {

TEST(SaveImage, LocatesTheLogAndTheTownTableFromTheBytes) {
  const struct {
    int logEntries, townCountByte, size;
    int townBase;
  } cases[] = {{0, -1, 7000, 780}, {3, -1, 7000, 804}, {5, 200, 7000, 820}, {0, 2, 6100, 780}};
  for (const auto& c : cases) {
    GameSpec g = SmallGame("Ann", c.size);
    g.log.resize(c.logEntries);
    g.townCountByte = c.townCountByte;
    const SaveImage image = SaveImage::FromBytes(BuildSave(g));
    SCOPED_TRACE(c.logEntries);
    EXPECT_EQ(image.Size(), c.size);
    EXPECT_EQ(image.LogCount(), c.logEntries);
    EXPECT_EQ(image.TownCount(), c.townCountByte < 0 ? 2 : c.townCountByte);
    EXPECT_EQ(image.TownBase(), c.townBase);
    EXPECT_EQ(image.TownOffset(2), c.townBase + 160);
    EXPECT_EQ(image.TownName(1), "Town 1" + std::string(9, '\0'));
  }
}

TEST(SaveImage, ReadsOutsideGiveZeroAndWritesThereAreIgnored) {
  const std::vector<uint8_t> bytes(6500, 0xAB);
  SaveImage image = SaveImage::FromBytes(bytes);
  const SaveImage before = image;
  for (int offset : {-2, -100000, 6500, 6501, ImageSize, 1 << 30}) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(image.Byte(offset), 0);
    image.SetByte(offset, 1);
    image.SetWord(offset, 0x0101);
  }
  EXPECT_EQ(image, before);
  // A word across the end: its low byte inside, the high byte outside.
  EXPECT_EQ(image.Word(6499), 0xAB);
  image.SetWord(6499, 0x1234);
  EXPECT_EQ(image.Byte(6499), 0x34);
  EXPECT_EQ(image.Size(), 6500);
  // A town record the bytes do not hold has blanks for its name.
  EXPECT_EQ(image.TownName(255), std::string(15, ' '));
}

TEST(SaveImage, KeepsAtMostTheLargestSaveAndComparesOnlyTheLoadedBytes) {
  std::vector<uint8_t> bytes(ImageSize + 500, 7);
  const SaveImage whole = SaveImage::FromBytes(bytes);
  EXPECT_EQ(whole.Size(), ImageSize);
  EXPECT_EQ(whole.Byte(ImageSize - 1), 7);

  bytes.resize(7000);
  SaveImage a = SaveImage::FromBytes(bytes);
  SaveImage b = a;
  EXPECT_EQ(a, b);
  b.SetByte(6999, 8);
  EXPECT_FALSE(a == b);
  b = a;
  bytes.resize(6999);
  EXPECT_FALSE(a == SaveImage::FromBytes(bytes)) << "a shorter game with the same bytes";
  EXPECT_TRUE(SaveImage().Empty());
  EXPECT_EQ(SaveImage(), SaveImage::FromBytes({}));
}

} // namespace
