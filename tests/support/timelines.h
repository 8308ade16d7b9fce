#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/script.h"

// Whole sessions of the editor on the virtual clock, and their timelines: every frame the
// editor presents, at the virtual millisecond it goes out, and the bytes of every file at the
// end. tests/data/timelines holds them as recorded.
struct TimelineSession {
  const char* name;
  int32_t startTimeOfDay;
  std::function<Script()> script;
};

std::vector<TimelineSession> TimelineSessions();

// The session run from a fresh game directory, as text: its end, its frames and its files.
std::string Timeline(const TimelineSession& session);

// Where the session's recorded timeline is kept.
std::string RecordedTimelinePath(const TimelineSession& session);

// The recorded timeline; empty when there is none.
std::string RecordedTimeline(const TimelineSession& session);

// The first line where two timelines part, or empty when they are the same.
std::string FirstDifference(const std::string& got, const std::string& want);
