/*
 * Checks three default palette entries of a fresh framebuffer.
 */
#include <gtest/gtest.h>

#include "platform/graphics/framebuffer.h"

TEST(Framebuffer, DefaultPaletteShowsEgaColours) {
  Framebuffer fb;
  // Brown halves green to 85; dark yellow would keep 170.
  EXPECT_EQ(fb.Shown(6), (Rgb{170, 85, 0}));
  EXPECT_EQ(fb.Shown(8), (Rgb{85, 85, 85}));
  EXPECT_EQ(fb.Shown(15), (Rgb{255, 255, 255}));
}
