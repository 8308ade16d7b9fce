#pragma once

#include <bitset>

#include "save_fields.h"
#include "save_image.h"

// One flag per file offset of the image.
using OffsetSet = std::bitset<ImageSize>;

// The file offsets of the loaded image that `screen` may change, whatever the user does there:
// the bytes the edits of the named fields may write (save_fields.h), not what the screens do,
// so that a test can hold the screens to it. Only offsets inside the loaded bytes are included.
OffsetSet EditableOffsets(const SaveImage& image, EditingScreen screen);
