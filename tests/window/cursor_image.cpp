// Prints the cursor the X server shows now: "cursor W H XHOT YHOT OPAQUE-PIXELS".
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cursor_image: cannot open the display\n");
    return 1;
  }
  int event = 0, error = 0;
  if (!XFixesQueryExtension(display, &event, &error)) return 1;
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (image == nullptr) return 1;
  int opaque = 0;
  // Each pixel is 32-bit ARGB, so the shift leaves the alpha: 0xFF000000 gives 255 and counts,
  // 0x00FFFFFF gives 0 and does not. Partly transparent pixels count as well.
  for (int i = 0; i < image->width * image->height; ++i) opaque += (image->pixels[i] >> 24) != 0;
  std::printf("cursor %d %d %d %d %d\n", image->width, image->height, image->xhot, image->yhot,
              opaque);
  // The pixels lie in the same allocation as the image, so this one call frees both.
  XFree(image);
  XCloseDisplay(display);
  return 0;
}
