/*
 * Loads a saved game for the command line from bytes in memory or from a named file, and on
 * failure gives a one-line reason that reads on after the file's name. Both readers set the name
 * and initialise the store first, and both finish by comparing the save's own counts with the
 * length of the data. A save whose counts overrun still loads and returns true; the overruns are
 * left in Cuts, and the caller decides what they mean.
 */
#include "game_file.h"

#include <algorithm>
#include <cstring>

#include "game/save_fields.h"
#include "game/save_layout.h"

namespace {

// Changes ASCII capitals only, so that a system message can follow a colon in mid-sentence.
std::string LowerFirst(std::string text) {
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] + 32);
  return text;
}

std::string NotOpenedReason(int error) {
  switch (error) {
  case ENOENT:
  case ENOTDIR: return "no such file";
  case EISDIR: return "is a directory";
  // The layer's own refusal: a FIFO, a device, a socket.
  case 0: return "is not a regular file";
  default: return LowerFirst(std::strerror(error));
  }
}

std::string Count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What the counts of a damaged save point at past the end of the file.
std::vector<std::string> Cuts(const SaveImage& s) {
  std::vector<std::string> cuts;
  const int entries = LogEntriesInImage(s);
  if (entries < s.LogCount())
    cuts.push_back("the log's count, " + std::to_string(s.LogCount()) +
                   ", runs past the end of the file: " + Count(entries, "entry", "entries") +
                   " shown");
  // The town table follows the log, so its place comes from the count the save declares, not from
  // the entries that fit. The town count is read only once its offset is known to lie inside the
  // file.
  if (TownCountOffset(s.LogCount()) >= s.Size()) {
    cuts.push_back("the town table lies past the end of the file: no towns shown");
  } else {
    const int towns = TownsInImage(s);
    // The stored count leaves out town 0: a count of 5 means six towns, 0 to 5. If only three fit,
    // the line says "towns 0 to 2".
    if (towns < s.TownCount() + 1)
      cuts.push_back(
          "the town count, " + std::to_string(s.TownCount()) + ", runs past the end of the file: " +
          (towns == 0 ? std::string("no towns") : "towns 0 to " + std::to_string(towns - 1)) +
          " shown");
  }
  return cuts;
}

} // namespace

bool ReadGameBytes(Platform& p, std::string_view bytes, GameFile& game, std::string& reason) {
  game.Name = "standard input";
  game.Store.Init(p);
  const int64_t size = static_cast<int64_t>(bytes.size());
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (size > ImageSize) {
    reason = "is larger than any saved game (at most " + std::to_string(ImageSize) + " bytes)";
    return false;
  }
  // The limits differ at their edges: exactly ImageSize bytes are accepted, exactly MinSaveSize
  // bytes are refused.
  if (size <= MinSaveSize) {
    reason = "is not a saved game: " + std::to_string(size) +
             " bytes, where a save has more than " + std::to_string(MinSaveSize);
    return false;
  }
  if (!IsSave(data, size)) {
    reason = "is not a saved game: it does not begin with \"" + std::string(SaveSignature) + "\"";
    return false;
  }
  // Must come before Cuts, which reads the image now held by the store.
  game.Store.HoldLoaded(SaveImage::FromBytes({data, static_cast<size_t>(size)}));
  game.Cuts = Cuts(game.Store.Image);
  return true;
}

bool ReadGameFile(Platform& p, const std::string& name, GameFile& game, std::string& reason) {
  game.Name = name;
  game.Store.Init(p);
  int64_t size = 0;
  switch (game.Store.ReadGame(name, &size)) {
  case TGameStore::ReadOutcome::Read: break;
  case TGameStore::ReadOutcome::NotOpened:
    reason = NotOpenedReason(p.LastSystemError());
    return false;
  case TGameStore::ReadOutcome::NotRead: {
    const int error = p.LastSystemError();
    // An error of 0 means there is no system message to add, so the reason stays "cannot be read".
    reason = "cannot be read" + (error ? ": " + LowerFirst(std::strerror(error)) : "");
    return false;
  }
  case TGameStore::ReadOutcome::TooLarge:
    reason = "is larger than any saved game (at most " + std::to_string(ImageSize) + " bytes)";
    return false;
  case TGameStore::ReadOutcome::TooSmall:
    reason = "is not a saved game: " + std::to_string(size) +
             " bytes, where a save has more than " + std::to_string(MinSaveSize);
    return false;
  case TGameStore::ReadOutcome::NotASave:
    reason = "is not a saved game: it does not begin with \"" + std::string(SaveSignature) + "\"";
    return false;
  }
  game.Cuts = Cuts(game.Store.Image);
  return true;
}
