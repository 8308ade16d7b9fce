// The offsets each editing screen may change, which the whole-run checks hold the screens to.
#include <gtest/gtest.h>

#include "game/editable_offsets.h"
#include "game/save_image.h"
#include "support/small_game.h"

namespace {

std::vector<int> Offsets(const OffsetSet& set) {
  std::vector<int> offsets;
  for (int i = 0; i < ImageSize; ++i)
    if (set[i]) offsets.push_back(i);
  return offsets;
}

} // namespace

TEST(EditableOffsets, AlterFieldsWithoutTheRelationDiagonalOrTheGoldLowBytes) {
  const SaveImage s = SaveImage::FromBytes(BuildSave(SmallGame("Ann")));
  const OffsetSet alter = EditableOffsets(s, EditingScreen::Alter);
  for (int offset : {95,  111, 114, 120, 121, 163, 176, 239, 240, 242, 390, 391,
                     392, 396, 397, 401, 404, 416, 423, 427, 428, 430, 431})
    EXPECT_TRUE(alter[offset]) << offset;
  for (int offset : {94, 96, 124, 162, 167, 172, 177, 238, 393, 394, 402, 405, 426, 432, 742})
    EXPECT_FALSE(alter[offset]) << offset;
}

TEST(EditableOffsets, TownsFollowTheLogAndStopAtTheCountAndTheLoadedBytes) {
  GameSpec g = SmallGame("Ann");
  g.log.resize(3);
  const SaveImage s =
      SaveImage::FromBytes(BuildSave(g)); // three towns, count byte 2, records from 780 + 24
  const int first = 804;
  std::vector<int> expected;
  for (int t = 0; t < 3; ++t)
    for (int field : {6, 8, 10, 12, 14, 15, 16}) expected.push_back(first + 80 * t + field);
  EXPECT_EQ(Offsets(EditableOffsets(s, EditingScreen::Towns)), expected);

  // A count past the end of the file: only the towns whose records the loaded bytes hold, the
  // towns the list shows; town 4's owner and forts are inside, the rest of it is not.
  g.townCountByte = 200;
  g.size = first + 80 * 4 + 10;
  const SaveImage cut = SaveImage::FromBytes(BuildSave(g));
  const std::vector<int> towns = Offsets(EditableOffsets(cut, EditingScreen::Towns));
  ASSERT_FALSE(towns.empty());
  EXPECT_EQ(towns.back(), first + 80 * 3 + 16);
  EXPECT_EQ(towns.size(), 4u * 7);
}

TEST(EditableOffsets, NothingWithoutALoadedGame) {
  const SaveImage none;
  EXPECT_TRUE(EditableOffsets(none, EditingScreen::Alter).none());
  EXPECT_TRUE(EditableOffsets(none, EditingScreen::Towns).none());
}
