// Quartermaster as a web page. The page puts the game files into memory, changes into their
// directory and runs the editor there; one run lasts until the editor leaves, and the page may
// start another.
#include <emscripten.h>

#include "game/save_layout.h"
#include "platform/platform.h"
#include "platform/web/canvas_view.h"
#include "platform/web/web_host.h"
#include "shell/program.h"

extern "C" {

// The whole program in the current directory; returns its exit code.
EMSCRIPTEN_KEEPALIVE int qm_run() {
  WebHost host;
  Platform platform(host);
  return RunProgram(platform);
}

// The page's calls into the running editor, with the host it was given.
EMSCRIPTEN_KEEPALIVE void qm_close(WebHost* host) {
  if (host) host->RequestClose();
}

// The picture's width in device pixels for a space of `w` x `h` CSS pixels (4:3 tall).
EMSCRIPTEN_KEEPALIVE int qm_fit(double w, double h, double devicePixelRatio) {
  return FitCanvas(w, h, devicePixelRatio).deviceWidth;
}

// Whether `size` bytes at `bytes` are a saved game the slots list (`size` may be 0).
EMSCRIPTEN_KEEPALIVE int qm_is_save(const uint8_t* bytes, int size) {
  return size >= static_cast<int>(SaveSignature.size()) && IsSave(bytes, size);
}

EMSCRIPTEN_KEEPALIVE void qm_view_changed(WebHost* host) {
  if (host) host->ViewChanged();
}
}
