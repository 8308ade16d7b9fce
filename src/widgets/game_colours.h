#pragma once

#include <cstdint>

#include "game/value_colours.h"
#include "platform/platform.h"

// Sets the drawing colour of nations 0..3; does nothing for any other number.
inline void SetNationColor(Platform& p, uint8_t nation) {
  if (NationColor(nation) >= 0) p.SetColor(static_cast<uint8_t>(NationColor(nation)));
}
