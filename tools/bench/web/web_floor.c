// The floors the web page is measured against: the least emscripten page that draws one
// 640 x 480 frame on a canvas and then does nothing; built with FLOOR_POLLS, it then wakes
// every 33 ms as the editor's screens do (ASYNCIFY), and does nothing each time.
#include <emscripten.h>
#include <stdint.h>

// clang-format off
EM_JS(void, floor_present, (const uint8_t* rgba), {
  var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4);
  document.getElementById("screen").getContext("2d", {alpha: false})
      .putImageData(new ImageData(bytes, 640, 480), 0, 0);
  window.floorFrameAt = performance.now();
  window.dispatchEvent(new Event("floorframe"));
});
// clang-format on

static uint8_t frame[640 * 480 * 4];

int main(void) {
  for (int i = 0; i < 640 * 480; ++i) {
    frame[4 * i + 2] = 0xAA; // the editor's blue
    frame[4 * i + 3] = 0xFF;
  }
  floor_present(frame);
#ifdef FLOOR_POLLS
  for (;;) emscripten_sleep(33);
#endif
  return 0;
}
