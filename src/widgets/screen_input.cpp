/*
 * Reads at most one waiting key, joining an extended key's two reads.
 */
#include "screen_input.h"

bool ReadPassKey(Platform& p, ScreenInput& input, uint8_t& key) {
  if (!p.KeyPressed()) return false;
  key = p.ReadKey();
  input.ExtendedKey = key == 0;
  if (input.ExtendedKey) key = p.ReadKey();
  return true;
}
