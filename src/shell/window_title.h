#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "store/game_store.h"

// The window's title follows the loaded captain and the unsaved changes, from every screen:
// "Quartermaster", "Quartermaster — Kidd", "Quartermaster — Kidd *". It is set only when one
// of them changes.
class TWindowTitle final : public WaitWatcher {
public:
  TWindowTitle(Platform& platform, const TGameStore& store) : P(platform), Store(store) {}

  void BeforeWait() override;

  // The title for a captain (code page 437 bytes), in UTF-8.
  static std::string TitleOf(bool loaded, std::string_view captain, bool modified);

private:
  Platform& P;
  const TGameStore& Store;
  bool Loaded = false, Modified = false;
  std::string Captain;
};
