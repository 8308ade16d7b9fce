/*
 * Collects a screen's writable offsets by marking every editable field's range, WriteFrom to
 * WriteTo inclusive, clipped to the loaded bytes.
 */
#include "editable_offsets.h"

OffsetSet EditableOffsets(const TGameStore& store, EditingScreen screen) {
  OffsetSet set;
  for (const SaveField& f : SaveFields(store)) {
    if (f.Edit == FieldEdit::None || f.Screen != screen) continue;
    for (int offset = f.WriteFrom; offset <= f.WriteTo; ++offset)
      if (offset >= 0 && offset < store.Image.Size()) set.set(offset);
  }
  return set;
}
