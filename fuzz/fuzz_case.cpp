/*
 * Translates between flat fuzzer bytes and a FuzzCase, and offers chained builders for writing
 * cases by hand. Decoding first takes a command trailer off the end, then reads the header, and
 * moves one offset through the writers, the script, the hall of fame and the save, cutting each to
 * what remains. Encoding lays the parts out in the same order, so a change to one direction needs
 * the same change in the other. Out-of-range bytes are folded by modulo rather than rejected,
 * which lets mutated input still give a case.
 */
#include "fuzz_case.h"

#include <algorithm>

namespace {

using Kind = CaseEvent::Kind;

// Operand bytes after the op byte, by event kind.
int Operands(Kind kind) {
  // DecodeEvents uses these counts to step over an event, so they must equal the bytes EncodeEvent
  // writes after the op byte.
  switch (kind) {
  case Kind::Key:
  case Kind::Extended:
  case Kind::Release:
  case Kind::Idle: return 1;
  case Kind::Press: return 5;
  case Kind::PressCell:
  case Kind::DoubleCell: return 3;
  case Kind::Close: return 0;
  }
  return 0;
}

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Ends in "QM" behind a length that fits.
bool HasTrailer(const uint8_t* data, size_t size) {
  // The length byte counts the command alone, without the three bytes of the trailer's end: a
  // length of 5 needs an input of at least 8 bytes.
  return size >= 3 && data[size - 2] == 'Q' && data[size - 1] == 'M' &&
         data[size - 3] + size_t{3} <= size;
}

void PutLe16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

std::vector<CaseEvent> DecodeEvents(const uint8_t* p, size_t n) {
  std::vector<CaseEvent> events;
  size_t i = 0;
  while (i < n && events.size() < MaxEvents) {
    const uint8_t op = p[i++];
    CaseEvent e;
    // Three bits cover exactly the eight kinds, so no value needs rejecting. An op of 0x5A is kind
    // 2 (Press), together with the event before, with a gap of 5.
    e.kind = static_cast<Kind>(op & 7);
    e.together = (op & 8) != 0;
    e.gap = static_cast<uint8_t>(op >> 4);
    const int need = Operands(e.kind);
    // An event whose operands are cut off is dropped and ends the script.
    if (i + need > n) break;
    const uint8_t* a = p + i;
    i += need;
    switch (e.kind) {
    case Kind::Press:
      e.x = static_cast<int16_t>(Le16(a));
      e.y = static_cast<int16_t>(Le16(a + 2));
      e.value = a[4];
      break;
    case Kind::PressCell:
    case Kind::DoubleCell:
      e.x = a[0];
      e.y = a[1];
      e.value = a[2];
      break;
    case Kind::Close: break;
    default: e.value = a[0]; break;
    }
    events.push_back(e);
  }
  return events;
}

void EncodeEvent(std::vector<uint8_t>& out, const CaseEvent& e) {
  // A gap above 15 would spill out of the op byte's top four bits, so it is capped there.
  out.push_back(static_cast<uint8_t>(static_cast<int>(e.kind) | (e.together ? 8 : 0) |
                                     (std::min<int>(e.gap, 15) << 4)));
  switch (e.kind) {
  case Kind::Press:
    PutLe16(out, static_cast<uint16_t>(e.x));
    PutLe16(out, static_cast<uint16_t>(e.y));
    out.push_back(e.value);
    break;
  case Kind::PressCell:
  case Kind::DoubleCell:
    // Cells keep one byte per coordinate, so only 0 to 255 survive a round trip; Press keeps
    // signed 16-bit pixels.
    out.push_back(static_cast<uint8_t>(e.x));
    out.push_back(static_cast<uint8_t>(e.y));
    out.push_back(e.value);
    break;
  case Kind::Close: break;
  default: out.push_back(e.value); break;
  }
}

} // namespace

FuzzCase DecodeCase(const uint8_t* data, size_t size) {
  FuzzCase c;
  // The command trailer, when there is one, is no part of the save.
  if (HasTrailer(data, size)) {
    const size_t n = data[size - 3];
    if (n > 0) c.command = DecodeCommand(data + size - 3 - n, n);
    // Shortening the size here hides the trailer from every later bound, including the save's.
    size -= n + 3;
  }
  const size_t header = CaseHeader;
  for (int f = 0; f < CaseFiles; ++f) {
    // Missing header bytes read as 0, a regular file. A byte of 27 gives kind 3 (Fifo) with
    // variant 4.
    const uint8_t b = f < static_cast<int>(size) ? data[f] : 0;
    c.files[f] = {static_cast<FileKind>(b % FileKindCount),
                  static_cast<uint8_t>(b / FileKindCount)};
  }
  // Without a full header only the file kinds and any command are kept; the save, script and fault
  // stay at their defaults.
  if (size < header) return c;
  c.fault.call = Le16(data + CaseFiles + 4);
  // The top bit only announces writers, so it is masked off. Of the rest, 7 means kind 2 (Denied)
  // with stop set, and 10 or more means FillsUp, which has no stop.
  const uint8_t fault = data[CaseFiles + 6] & 127;
  c.fault.kind = fault >= 2 * FaultKindCount ? FaultKind::FillsUp
                                             : static_cast<FaultKind>(fault % FaultKindCount);
  c.fault.stop = fault < 2 * FaultKindCount && (fault / FaultKindCount) % 2 == 1;
  size_t at = header;
  if ((data[CaseFiles + 6] & 128) && at < size) {
    // A larger count is capped, and the records beyond the cap are not skipped: their bytes become
    // the start of the script.
    const size_t count = std::min<size_t>(data[at++], MaxWriters);
    for (size_t w = 0; w < count && at + 3 <= size; ++w, at += 3) {
      CaseWriter writer;
      writer.before = Le16(data + at);
      // The low four bits give the slot and the high four the kind: 0x2B is slot 1 (11 modulo 10)
      // and kind 2 (CutShort).
      writer.slot = static_cast<uint8_t>(data[at + 2] % 16 % 10);
      writer.kind = static_cast<WriterKind>(data[at + 2] / 16 % WriterKindCount);
      c.writers.push_back(writer);
    }
  }
  // `at` never passes `size`, so the subtraction cannot wrap; the same holds for the two lengths
  // below.
  const size_t scriptLength = std::min<size_t>(Le16(data + CaseFiles), size - at);
  c.events = DecodeEvents(data + at, scriptLength);
  at += scriptLength;
  const size_t fameLength =
      std::min({static_cast<size_t>(Le16(data + CaseFiles + 2)), MaxFame, size - at});
  c.fame.assign(data + at, data + at + fameLength);
  at += fameLength;
  c.save.assign(data + at, data + at + std::min(MaxSave, size - at));
  return c;
}

std::vector<uint8_t> EncodeCase(const FuzzCase& c) {
  std::vector<uint8_t> out;
  for (const CaseFile& f : c.files)
    out.push_back(static_cast<uint8_t>(static_cast<int>(f.kind) + FileKindCount * f.variant));
  // The script is encoded apart because its length goes into the header before it. The 400 events
  // that decoding keeps take at most 2400 bytes, well within 16 bits.
  std::vector<uint8_t> script;
  for (const CaseEvent& e : c.events) EncodeEvent(script, e);
  PutLe16(out, static_cast<uint16_t>(script.size()));
  PutLe16(out, static_cast<uint16_t>(std::min(c.fame.size(), MaxFame)));
  PutLe16(out, c.fault.call);
  const bool writers = !c.writers.empty();
  const int how = c.fault.kind == FaultKind::FillsUp
                      ? 2 * FaultKindCount
                      : static_cast<int>(c.fault.kind) + (c.fault.stop ? FaultKindCount : 0);
  out.push_back(static_cast<uint8_t>(how + (writers ? 128 : 0)));
  if (writers) {
    const size_t count = std::min(c.writers.size(), MaxWriters);
    out.push_back(static_cast<uint8_t>(count));
    for (size_t w = 0; w < count; ++w) {
      PutLe16(out, c.writers[w].before);
      out.push_back(
          static_cast<uint8_t>(c.writers[w].slot % 10 + 16 * static_cast<int>(c.writers[w].kind)));
    }
  }
  out.insert(out.end(), script.begin(), script.end());
  out.insert(out.end(), c.fame.begin(), c.fame.begin() + std::min(c.fame.size(), MaxFame));
  out.insert(out.end(), c.save.begin(), c.save.begin() + std::min(c.save.size(), MaxSave));
  // An empty trailer keeps a save that ends as a trailer would from being taken for one.
  if (c.command || HasTrailer(out.data(), out.size())) {
    const std::vector<uint8_t> command =
        c.command ? EncodeCommand(*c.command) : std::vector<uint8_t>();
    out.insert(out.end(), command.begin(), command.end());
    out.push_back(static_cast<uint8_t>(command.size()));
    out.push_back('Q');
    out.push_back('M');
  }
  return out;
}

CaseCommand DecodeCommand(const uint8_t* p, size_t n) {
  CaseCommand c;
  size_t i = 0;
  // Reads past the end give 0, so a command cut short still decodes, with zeros for what is
  // lacking.
  auto byte = [&]() -> uint8_t { return i < n ? p[i++] : 0; };
  auto le16 = [&]() { return static_cast<uint16_t>(byte() | byte() << 8); };
  const uint8_t kind = byte();
  // A kind byte of 24 is --fields with option bits 4 (FieldsJson); 7 is kind 2 (Diff) in form 1
  // (Equals).
  if (kind >= FieldsKind) {
    c.kind = CommandKind::Fields;
    c.fields = static_cast<uint8_t>((kind - FieldsKind) % 16);
  } else {
    c.kind = static_cast<CommandKind>(kind % CommandKindCount);
    c.form = static_cast<CommandForm>(kind / CommandKindCount % CommandFormCount);
  }
  c.first = static_cast<uint8_t>(byte() % CommandFiles);
  c.second = static_cast<uint8_t>(byte() % CommandFiles);
  // A decoded --set cannot name OtherFile as its target; that pick becomes the name with no file.
  if (c.kind == CommandKind::Set && c.first == OtherFile) c.first = NoFile;
  const int patches = byte() % 16;
  for (int k = 0; k < patches && i < n; ++k) {
    // The offset is read into a local first because the order in which call arguments are
    // evaluated is unspecified, and both reads advance `i`.
    const uint16_t offset = le16();
    c.patches.emplace_back(offset, byte());
  }
  // Each round consumes at least the `how` byte, so the loop ends even when operands are missing.
  while (i < n && c.assignments.size() < MaxAssignments) {
    const uint8_t how = byte();
    CaseAssignment a;
    a.kind = static_cast<CaseAssignment::Kind>(how % 4);
    switch (a.kind) {
    case CaseAssignment::Kind::Number:
      a.field = le16();
      a.value = static_cast<int32_t>(le16() | static_cast<uint32_t>(le16()) << 16);
      break;
    case CaseAssignment::Kind::Word:
      a.field = le16();
      a.value = byte();
      break;
    case CaseAssignment::Kind::TownName:
      a.field = le16();
      // Going through int16_t extends the sign: 0xFFFF becomes -1, not 65535.
      a.value = static_cast<int16_t>(le16());
      break;
    case CaseAssignment::Kind::Text: {
      // The bits of `how` above the kind hold the length, at most 63: 23 is kind 3 with 5 bytes of
      // text.
      const size_t length = std::min<size_t>(how / 4, n - i);
      a.text.assign(reinterpret_cast<const char*>(p + i), length);
      i += length;
      break;
    }
    }
    c.assignments.push_back(std::move(a));
  }
  return c;
}

std::vector<uint8_t> EncodeCommand(const CaseCommand& c) {
  const int kind = c.kind == CommandKind::Fields
                       ? FieldsKind + c.fields % 16
                       : static_cast<int>(c.kind) + CommandKindCount * static_cast<int>(c.form);
  std::vector<uint8_t> out = {static_cast<uint8_t>(kind), c.first, c.second,
                              static_cast<uint8_t>(std::min(c.patches.size(), MaxPatches))};
  for (size_t k = 0; k < c.patches.size() && k < MaxPatches; ++k) {
    PutLe16(out, c.patches[k].first);
    out.push_back(c.patches[k].second);
  }
  for (size_t k = 0; k < c.assignments.size() && k < MaxAssignments; ++k) {
    const CaseAssignment& a = c.assignments[k];
    std::vector<uint8_t> one;
    switch (a.kind) {
    case CaseAssignment::Kind::Number:
      one.push_back(0);
      PutLe16(one, a.field);
      PutLe16(one, static_cast<uint16_t>(a.value & 0xFFFF));
      PutLe16(one, static_cast<uint16_t>(static_cast<uint32_t>(a.value) >> 16));
      break;
    case CaseAssignment::Kind::Word:
      one.push_back(1);
      PutLe16(one, a.field);
      one.push_back(static_cast<uint8_t>(a.value));
      break;
    case CaseAssignment::Kind::TownName:
      one.push_back(2);
      PutLe16(one, a.field);
      PutLe16(one, static_cast<uint16_t>(a.value));
      break;
    case CaseAssignment::Kind::Text: {
      const size_t length = std::min<size_t>(a.text.size(), 63);
      // 63 is the longest text that fits, as 3 + 4 * 63 is 255.
      one.push_back(static_cast<uint8_t>(3 + 4 * length));
      one.insert(one.end(), a.text.begin(), a.text.begin() + length);
      break;
    }
    }
    // The trailer's length is one byte.
    if (out.size() + one.size() > 255) break;
    out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}

// Kinds other than TooShort and TooLong give `base` unchanged, even those that are not regular
// files.
uint64_t FileLength(const CaseFile& file, bool fame, size_t base) {
  const int v = file.variant;
  switch (file.kind) {
  case FileKind::TooShort: {
    // Just at and below the smallest listed save; a header cut short; nothing at all. For the
    // hall of fame, sizes that are not whole records.
    static constexpr uint64_t saves[] = {6000, 5999, 189, 0};
    static constexpr uint64_t fames[] = {69, 1, 699, 71};
    const uint64_t cut = fame ? fames[v % 4] : saves[v % 4];
    // The result never exceeds the content there is: with a base of 3000, variant 0 gives 3000 and
    // not 6000.
    return std::min<uint64_t>(cut, base);
  }
  case FileKind::TooLong: {
    // Just past the image; far past; past 2 GiB and 4 GiB, where 32-bit sizes wrap. For the
    // hall of fame, more than ten records.
    static constexpr uint64_t saves[] = {9001, 65536, 1ull << 31, 1ull << 32};
    static constexpr uint64_t fames[] = {701, 770, 70000, 1ull << 32};
    const uint64_t least = fame ? fames[v % 4] : saves[v % 4];
    // The huge variants add the base: a 7000-byte save under variant 3 gives 4294974296, whose low
    // 32 bits are 7000 again, so a truncated size would look ordinary. The small variants only
    // raise the length to their minimum.
    return v % 4 >= 2 ? least + base : std::max<uint64_t>(least, base);
  }
  default: return base;
  }
}

namespace {
// The gap and `together` keep their defaults, so a built event comes 40 virtual ms after the one
// before unless Gap changes it.
CaseEvent Event(Kind kind, uint8_t value = 0, int x = 0, int y = 0) {
  CaseEvent e;
  e.kind = kind;
  e.value = value;
  e.x = static_cast<int16_t>(x);
  e.y = static_cast<int16_t>(y);
  return e;
}
} // namespace

FuzzCase& FuzzCase::Key(uint8_t character) {
  events.push_back(Event(Kind::Key, character));
  return *this;
}

FuzzCase& FuzzCase::Keys(std::string_view text) {
  // The cast keeps characters above 127 as their byte values where char is signed.
  for (char ch : text) Key(static_cast<uint8_t>(ch));
  return *this;
}

FuzzCase& FuzzCase::Extended(uint8_t scan) {
  events.push_back(Event(Kind::Extended, scan));
  return *this;
}

FuzzCase& FuzzCase::Press(int x, int y, uint8_t buttons) {
  events.push_back(Event(Kind::Press, buttons, x, y));
  return *this;
}

FuzzCase& FuzzCase::Cell(int col, int row, uint8_t buttons) {
  events.push_back(Event(Kind::PressCell, buttons, col, row));
  return *this;
}

FuzzCase& FuzzCase::DoubleCell(int col, int row, uint8_t buttons) {
  events.push_back(Event(Kind::DoubleCell, buttons, col, row));
  return *this;
}

FuzzCase& FuzzCase::Release(uint8_t buttons) {
  events.push_back(Event(Kind::Release, buttons));
  return *this;
}

FuzzCase& FuzzCase::Close() {
  events.push_back(Event(Kind::Close));
  return *this;
}

FuzzCase& FuzzCase::Idle(int ms) {
  // Stored in steps of 20 ms, rounded down: 3000 becomes 150, and anything from 5100 up is held as
  // 255.
  events.push_back(Event(Kind::Idle, static_cast<uint8_t>(std::clamp(ms / 20, 0, 255))));
  return *this;
}

FuzzCase& FuzzCase::Gap(int ms) {
  // Must follow the event it applies to; on an empty script it does nothing. 100 ms is stored as
  // 12, which is 96 ms.
  if (!events.empty()) events.back().gap = static_cast<uint8_t>(std::clamp(ms / 8, 0, 15));
  return *this;
}

FuzzCase& FuzzCase::Writer(WriterKind kind, int slot) {
  // The present number of events is the index of the next one to be added, so the place of this
  // call in the chain decides when the change happens.
  writers.push_back({static_cast<uint16_t>(events.size()), static_cast<uint8_t>(slot % 10), kind});
  return *this;
}

FuzzCase& FuzzCase::WriterAt(WriterKind kind, int call, int slot) {
  writers.push_back(
      {static_cast<uint16_t>(AtCall | (call & 0x7fff)), static_cast<uint8_t>(slot % 10), kind});
  return *this;
}
