/*
 * Computes the hold's free space, negative when overfull; two cannon take one unit, rounded up, so
 * five take three.
 */
#include "record_fields.h"

int16_t FreeCargo(const SaveImage& s) {
  int cannon = s.Byte(Field::Cannon);
  uint16_t free =
      static_cast<uint16_t>(s.Byte(Field::Capacity) * 10 - s.Word(Field::Food) -
                            s.Word(Field::Goods) - s.Word(Field::TradeGood) - (cannon + 1) / 2);
  return static_cast<int16_t>(free);
}
