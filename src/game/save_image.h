#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

// The largest saved game the program takes.
constexpr int ImageSize = 9000;

// A loaded saved game: its bytes, by file offset, and where its variable tables lie. Reads
// outside the loaded bytes give 0 and writes there are ignored, whatever a damaged file's
// values point at. Made only by FromBytes, so every holder sees the same located tables.
class SaveImage {
public:
  SaveImage() = default;
  // The first ImageSize bytes at most, with the log and the town table located.
  static SaveImage FromBytes(std::span<const uint8_t> bytes);

  int Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  const uint8_t* Data() const { return bytes_.data(); }
  std::span<const uint8_t> Bytes() const { return {bytes_.data(), size_}; }

  uint8_t Byte(int offset) const {
    return offset >= 0 && offset < size_ ? bytes_[static_cast<size_t>(offset)] : 0;
  }
  void SetByte(int offset, uint8_t value) {
    if (offset >= 0 && offset < size_) bytes_[static_cast<size_t>(offset)] = value;
  }
  uint16_t Word(int offset) const { return Byte(offset) | Byte(offset + 1) << 8; }
  void SetWord(int offset, uint16_t value) {
    SetByte(offset, static_cast<uint8_t>(value & 0xFF));
    SetByte(offset + 1, static_cast<uint8_t>(value >> 8));
  }

  // The entries of the captain's log, and the last town's number, as the file gave them when
  // it was made.
  uint16_t LogCount() const { return logCount_; }
  uint16_t TownCount() const { return townCount_; }
  // File offset of town record 0, behind the log, and of record `town`.
  int32_t TownBase() const { return townBase_; }
  int TownOffset(int town) const { return townBase_ + 80 * town; }
  // The game's starting period.
  uint8_t Era() const { return Byte(124); }
  // The 15 name bytes of town record `town`, as they stand; blanks for a record that is not
  // within the loaded bytes.
  std::string TownName(uint8_t town) const;

  // The same loaded bytes.
  bool operator==(const SaveImage& other) const;

private:
  std::array<uint8_t, ImageSize> bytes_{};
  uint16_t size_ = 0;
  uint16_t logCount_ = 0, townCount_ = 0;
  int32_t townBase_ = 0;
};
