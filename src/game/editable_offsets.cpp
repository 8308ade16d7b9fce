/*
 * Flags every in-image offset from WriteFrom through WriteTo, both inclusive, for one screen's
 * editable fields; overlapping ranges simply merge.
 */
#include "editable_offsets.h"

OffsetSet EditableOffsets(const SaveImage& image, EditingScreen screen) {
  OffsetSet set;
  for (const SaveField& f : SaveFields(image)) {
    if (f.Edit == FieldEdit::None || f.Screen != screen) continue;
    for (int offset = f.WriteFrom; offset <= f.WriteTo; ++offset)
      if (offset >= 0 && offset < image.Size()) set.set(offset);
  }
  return set;
}
