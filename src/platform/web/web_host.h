#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "../host.h"

// The editor as a web page: the page's canvas, its keys and mouse, the browser's clock, and
// waits that give the thread back to the browser (ASYNCIFY) until input or the deadline. The
// page's own script only moves files in and out of memory. The header keeps emscripten out, so
// the program can create the host without it.
class WebHost : public Host {
public:
  WebHost();
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  void Attach(const Framebuffer& screen, const PointerState& pointer) override;
  int OpenWindow() override;
  void CloseWindow() override;
  int64_t Millis() override;
  int32_t MillisOfDayAtStart() override;
  void Wait(int64_t deadline, InputSink& sink) override;
  void WarpPointer(int x, int y) override;
  void TermWrite(std::string_view bytes) override;
  int TermReadKey() override;
  bool TermIsInteractive() override;
  void ErrorLine(std::string_view line) override;
  void SetTitle(std::string_view title) override;
  void ChangesHeld(bool held) override;
  void BeforeSave(std::string_view path) override;
  void Saved(std::string_view path) override;

  // The page asks the editor to leave, as a close of the window does (new files were dropped).
  void RequestClose();
  // The canvas has a new size on the page: the pointer's image follows it.
  void ViewChanged();

  struct Page; // the state the page's callbacks share with the waits

private:
  std::unique_ptr<Page> page_;
};
