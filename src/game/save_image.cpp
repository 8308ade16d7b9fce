/*
 * Loads a game into a buffer of fixed size and notes where the town table starts, which town
 * lookups then rely on.
 */
#include "save_image.h"

#include <algorithm>

#include "save_layout.h"

SaveImage SaveImage::FromBytes(std::span<const uint8_t> bytes) {
  SaveImage image;
  // Longer input is cut off at ImageSize.
  const size_t size = std::min<size_t>(bytes.size(), ImageSize);
  std::copy_n(bytes.begin(), size, image.bytes_.begin());
  image.size_ = static_cast<uint16_t>(size);
  // The captain's log has a variable length, and the town table follows it.
  image.logCount_ = image.Word(LogLayout::Count);
  image.townCount_ = image.Byte(TownCountOffset(image.logCount_));
  image.townBase_ = TownTableOffset(image.logCount_);
  return image;
}

std::string SaveImage::TownName(uint8_t town) const {
  const int name = TownOffset(town) + TownField::Name;
  std::string text(TownField::NameLength, ' ');
  // A name not wholly loaded comes back as NameLength spaces.
  if (size_ == 0 || name + TownField::NameLength > size_) return text;
  for (int i = 0; i < TownField::NameLength; ++i) text[i] = static_cast<char>(Byte(name + i));
  return text;
}

bool SaveImage::operator==(const SaveImage& other) const {
  // Comparing sizes first keeps equal over loaded bytes of both images.
  return size_ == other.size_ &&
         std::equal(bytes_.begin(), bytes_.begin() + size_, other.bytes_.begin());
}
