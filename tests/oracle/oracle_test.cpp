// Every recorded session run with the polling waits: the recorded timelines are the frames and
// the moments the polling program gives. With QM_RECORD_TIMELINES set, it records them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/timelines.h"

namespace {

TEST(PollingTimeline, EveryRecordedSessionIsWhatThePollingProgramShows) {
  const bool record = std::getenv("QM_RECORD_TIMELINES") != nullptr;
  for (const TimelineSession& session : TimelineSessions()) {
    SCOPED_TRACE(session.name);
    const std::string got = Timeline(session);
    if (record) {
      std::ofstream(RecordedTimelinePath(session)) << got;
      continue;
    }
    EXPECT_EQ(FirstDifference(got, RecordedTimeline(session)), "");
  }
}

} // namespace
