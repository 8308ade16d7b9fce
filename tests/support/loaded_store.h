#pragma once

#include <vector>

#include "graphics_session.h"
#include "store/game_store.h"
#include "widgets/screen_input.h"

// A store holding `bytes` as the loaded game, as a load would leave it, on a graphics session;
// for tests of what the record's rules and drawings do without the rest of the program.
struct LoadedStore {
  LoadedStore(const std::vector<uint8_t>& bytes, Script script = {}) : session(std::move(script)) {
    store.Init(session.p);
    store.HoldLoaded(SaveImage::FromBytes(bytes));
    store.Captain = "Test";
    session.p.SetBkColor(1);
    session.p.SetTextJustify(LeftText, CenterText);
  }
  Platform& p() { return session.p; }

  GraphicsSession session;
  ScreenInput input;
  TGameStore store;
};
