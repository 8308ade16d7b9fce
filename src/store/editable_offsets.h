#pragma once

#include <bitset>

#include "game_store.h"

// The screens that change the save image.
enum class EditingScreen { Alter, Towns };
constexpr int EditingScreenCount = 2;

// One flag per file offset of the image.
using OffsetSet = std::bitset<ImageSize>;

// The file offsets of the loaded image that `screen` may change, whatever the user does there:
// taken from the file's layout, not from the screens, so that a test can hold the screens to
// it. Only offsets inside the loaded bytes are included.
OffsetSet EditableOffsets(const TGameStore& store, EditingScreen screen);
