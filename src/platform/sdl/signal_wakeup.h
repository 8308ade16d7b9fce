#pragma once

#include <thread>

// Ends the SDL event wait when a stop signal arrives. SDL_WaitEvent goes back to sleep after a
// signal, and only an event ends it: a thread of its own, which sleeps on the signals' pipe and
// never runs their handler, pushes one (SDL_USEREVENT). It sleeps while no signal comes.
class SignalWakeup {
public:
  SignalWakeup() = default;
  SignalWakeup(const SignalWakeup&) = delete;
  SignalWakeup& operator=(const SignalWakeup&) = delete;
  ~SignalWakeup() { Stop(); }

  // While SDL's events run: start after they are up, stop before they go down.
  void Start();
  void Stop();
  // False when the thread could not be started: a wait must then wake by itself to see a
  // signal.
  bool Running() const { return thread_.joinable(); }

private:
  std::thread thread_;
  int stop_[2] = {-1, -1};
};
