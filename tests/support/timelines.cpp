#include "timelines.h"

#include <csignal>
#include <fstream>
#include <sstream>

#include "program_run.h"
#include "saves.h"

namespace {

constexpr int64_t Midnight = 86'400'000;

uint64_t Fnv(uint64_t h, const uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
  return h;
}
constexpr uint64_t FnvStart = 0xcbf29ce484222325ull;

// The frame as a user sees it: the colour of every pixel and the pointer. The directory box
// is left out, since it shows where the test's directory happens to be.
uint64_t FrameHash(const HeadlessHost& host) {
  const Framebuffer& fb = host.Screen();
  uint64_t h = FnvStart;
  for (int y = 0; y < Framebuffer::Height; ++y) {
    uint8_t row[Framebuffer::Width];
    for (int x = 0; x < Framebuffer::Width; ++x)
      row[x] = (x >= 128 && x <= 624 && y >= 16 && y <= 39) ? 0 : fb.Get(x, y);
    h = Fnv(h, row, sizeof row);
  }
  for (int i = 0; i < 16; ++i) {
    Rgb c = fb.Shown(i);
    const uint8_t rgb[] = {c.r, c.g, c.b};
    h = Fnv(h, rgb, 3);
  }
  const PointerState& p = host.Pointer();
  const int pointer[] = {p.Visible() ? 1 : 0, p.Visible() ? p.x : 0, p.Visible() ? p.y : 0};
  return Fnv(h, reinterpret_cast<const uint8_t*>(pointer), sizeof pointer);
}

std::string Hex(uint64_t v) {
  char s[17];
  std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(v));
  return s;
}

// The step just added comes `gap` ms after the one before it, whether or not the program has
// taken the earlier input: a user who does not wait for the screen.
Script& Soon(Script& s, int gap) {
  s.steps.back().gap = gap;
  s.steps.back().afterIdle = false;
  return s;
}

// Button centres.
constexpr int PathX = 40, CommandY1 = 100, CommandY2 = 156;
constexpr int ColumnX[] = {40, 144, 248, 352}; // ALTER TOWNS MAP LOG / FAME LOAD SAVE EXIT
constexpr int BottomY = 460, HomeX = 184, EndX = 288, PgUpX = 392, PgDnX = 496, ExitX = 600;
constexpr int YesX = 512, NoX = 584, AnswerY = 168;
int SlotY(int n) { return 300 + 16 * n; }

Script OpeningTimesOutOverMidnight() {
  Script s;
  s.Idle(11'000).Key('x'); // no game: EXIT leaves at once
  return s.Idle(21'000);   // the credits run out by themselves
}

Script PressAnimationOverMidnight() {
  Script s;
  s.Key(' ').Key('f').Key('q');
  Soon(s, 120); // typed during the button's press animation
  return s.Click(10, 10).Key('x').Key(' ');
}

Script MainScreenCommands() {
  Script s = Started();
  s.Click(100, SlotY(1)).DoubleClick(100, SlotY(0)).Key('l');
  s.Click(ColumnX[1], CommandY2).Key('2'); // LOAD, and slot 2 during its animation
  Soon(s, 100);
  s.Click(300, 250).Click(ColumnX[0], CommandY2).Click(200, 200, 2); // FAME, then any press
  s.Key('p').Keys("NOWHERE\r").Key('z');
  Soon(s, 900); // ends the reason's two seconds early
  s.Key('p').Key(27).Key('p').Keys(".\r");
  s.Click(PathX, 28).Keys("NEITHER\r").Idle(2500);  // the reason's whole two seconds
  s.Key('s').Key('1').Click(ColumnX[3], CommandY2); // SAVE, a slot, EXIT by the button
  return s.Idle(20'500);
}

Script AlterScreenEdits() {
  Script s = Started();
  s.Key('0').Key('a').Click(188, 140).Click(188, 140, 2).Click(100, 140);
  s.Key('2').Click(188, 156);
  Soon(s, 50); // during the step button's animation
  s.Click(548, 396).Click(188, 188).Key('r').Click(496, BottomY);
  s.Click(100, 68, 2).Click(348, 412).Key('h').Key('T').Extended(Scan::F10);
  s.Key('a').Click(188, 140).Click(ExitX, BottomY);
  return s.Key('x').Key('y').Key(' ');
}

Script TownsScreenScrollsAndEdits() {
  Script s = Started();
  s.Key('0').Key('t').Extended(Scan::Down).Extended(Scan::Down).Key('2').Extended(Scan::Up);
  s.Extended(Scan::PgDn).Extended(Scan::Down);
  Soon(s, 100); // during PgDn's animation
  s.Extended(Scan::Down).Extended(Scan::Down).Click(PgUpX, BottomY).Key('9');
  s.Click(8 * 32 + 4, 8 * 6 + 4, 2).Click(8 * 75 + 4, 8 * 8 + 4).Click(8 * 62 + 4, 8 * 10 + 4, 2);
  s.Click(PgDnX, BottomY).Key('3').Extended(Scan::Up).Key('8');
  s.Close(); // leaves the towns, then the editor, asking first
  return s.Click(NoX, AnswerY).Idle(1000);
}

Script MapAndLogScreens(const GameSpec& game) {
  Script s = Started();
  s.Key('0').Key('m');
  for (int t : {0, 3, 7}) s.Click(game.towns[t].mapX + 80 + 3, game.towns[t].mapY + 30 - 2);
  s.Click(20, 20).Click(ExitX, BottomY);
  s.Key('o').Extended(Scan::PgDn).Click(EndX, BottomY).Key('9').Key('7');
  Soon(s, 30); // during PgUp's animation
  s.Click(PgDnX, BottomY).Click(HomeX, BottomY).Extended(Scan::End).Extended(Scan::F10);
  s.Click(ColumnX[3], CommandY1).Key('X'); // LOG by its button, and back
  return s.Key('x').Idle(21'000);
}

Script QuestionAndStopSignal() {
  Script s = Started();
  s.Key('0').Key('t').Click(8 * 32 + 4, 8 * 6 + 4, 2).Key(27).Key('1');
  s.Key(27).Extended(Scan::F1).Close().Click(300, 300).Key('y').Key('a');
  Soon(s, 150); // during YES's animation
  s.Click(188, 140).Signal(SIGTERM);
  return s;
}

// Input faster than the passes read it, across midnight: a key right after a click, keys 10 ms
// apart, a key repeat of 40 a second, and the wheel turned while a button's press runs.
Script FastInputOverMidnight() {
  Script s = Started();
  s.Key('0').Click(ColumnX[0], CommandY2).Key('t'); // FAME's button, and T 5 ms after it
  Soon(s, 5);
  s.Extended(Scan::Down);
  for (int i = 0; i < 4; ++i) Soon(s.Extended(Scan::Down), 10);
  s.Extended(Scan::Up);
  for (int i = 0; i < 19; ++i) Soon(s.Extended(Scan::Up), 25);
  s.Wheel(-2).Extended(Scan::F10).Key('o').Wheel(-3); // the log's notches come during LOG's press
  Soon(s, 120);
  s.Wheel(-1).Wheel(-1);
  Soon(s, 20);
  return s.Key('x').Key('x').Key(' ');
}

} // namespace

std::vector<TimelineSession> TimelineSessions() {
  const GameSpec game = DemoGame(0);
  return {
      {"opening-times-out-over-midnight", static_cast<int32_t>(Midnight - 10'100),
       OpeningTimesOutOverMidnight},
      {"press-animation-over-midnight", static_cast<int32_t>(Midnight - 1'100),
       PressAnimationOverMidnight},
      {"main-screen-commands", 10 * 3600'000, MainScreenCommands},
      {"alter-screen-edits", 13 * 3600'000 + 1, AlterScreenEdits},
      {"towns-screen-scrolls-and-edits", 9 * 3600'000 + 27, TownsScreenScrollsAndEdits},
      {"map-and-log-screens", 23 * 3600'000, [game] { return MapAndLogScreens(game); }},
      {"question-and-stop-signal", 17 * 3600'000 + 500, QuestionAndStopSignal},
      {"fast-input-over-midnight", static_cast<int32_t>(Midnight - 2'500), FastInputOverMidnight},
  };
}

// The run as text: its end, every presented frame and the files it leaves.
std::string Timeline(const TimelineSession& session) {
  GameDir dir;
  for (int n = 0; n < 3; ++n) WriteSlot(dir, n, DemoGame(n));
  dir.Write("PIRATES.HOF", BuildHallOfFame(DemoHallOfFame()));
  HeadlessOptions options;
  options.startTimeOfDay = session.startTimeOfDay;
  ProgramRun run(dir.Path(), session.script(), options);
  std::ostringstream frames;
  run.host.OnPresent(
      [&] { frames << "frame " << run.host.Millis() << " " << Hex(FrameHash(run.host)) << "\n"; });
  std::ostringstream out;
  try {
    const int code = run.Run();
    out << "exit " << code << " at " << run.host.Millis() << "\n";
  } catch (const ScriptRanDry&) {
    out << "ran dry\n";
  }
  out << frames.str();
  for (const std::string& name : dir.List()) {
    const std::vector<uint8_t> bytes = dir.Read(name);
    out << "file " << name << " " << bytes.size() << " "
        << Hex(Fnv(FnvStart, bytes.data(), bytes.size())) << "\n";
  }
  return out.str();
}

std::string RecordedTimelinePath(const TimelineSession& s) {
  return std::string(QM_TEST_DATA_DIR) + "/timelines/" + s.name + ".txt";
}

std::string RecordedTimeline(const TimelineSession& session) {
  std::ifstream in(RecordedTimelinePath(session));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string FirstDifference(const std::string& got, const std::string& want) {
  std::istringstream a(got), b(want);
  std::string la, lb;
  for (int line = 1;; ++line) {
    bool ha = static_cast<bool>(std::getline(a, la)), hb = static_cast<bool>(std::getline(b, lb));
    if (!ha && !hb) return "";
    if (!ha || !hb || la != lb)
      return "line " + std::to_string(line) + ": got \"" + (ha ? la : "(end)") + "\", recorded \"" +
             (hb ? lb : "(end)") + "\"";
  }
}
