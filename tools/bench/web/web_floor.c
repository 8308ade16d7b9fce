// The floors the web page is measured against: the least emscripten page that draws one
// 640 x 480 frame on a canvas and then does nothing; built with FLOOR_POLLS, it then wakes
// every 33 ms as the editor's screens do (ASYNCIFY), and does nothing each time. Files dropped
// on it are read into its memory and draw the next frame, as the editor's first frame follows
// a drop.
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

EM_JS(void, floor_listen, (uint8_t* room, int size), {
  document.addEventListener("dragover", function (e) { e.preventDefault(); });
  document.addEventListener("drop", function (e) {
    e.preventDefault();
    window.floorDroppedAt = performance.now();
    Promise.all(Array.from(e.dataTransfer.files).map(function (f) { return f.arrayBuffer(); }))
        .then(function (all) {
          var at = 0;
          all.forEach(function (b) {
            var n = Math.min(b.byteLength, size - at);
            HEAPU8.set(new Uint8Array(b, 0, n), room + at);
            at += n;
          });
          _floor_files(at);
        });
  });
});
// clang-format on

static uint8_t frame[640 * 480 * 4];
static uint8_t files[1 << 20];

// The files' bytes, summed into the colour of the next frame so that all of them are read.
EMSCRIPTEN_KEEPALIVE void floor_files(int size) {
  unsigned sum = 0;
  for (int i = 0; i < size; ++i) sum += files[i];
  for (int i = 0; i < 640 * 480; ++i) frame[4 * i + 1] = (uint8_t)sum;
  floor_present(frame);
}

int main(void) {
  for (int i = 0; i < 640 * 480; ++i) {
    frame[4 * i + 2] = 0xAA; // the editor's blue
    frame[4 * i + 3] = 0xFF;
  }
  floor_listen(files, (int)sizeof files);
  floor_present(frame);
#ifdef FLOOR_POLLS
  for (;;) emscripten_sleep(33);
#endif
  return 0;
}
