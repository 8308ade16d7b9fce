// Whole sessions on the virtual clock compared with their recorded timelines. The waits decide
// when the program wakes; these runs pin what a user sees and gets, so that a wait that sleeps
// longer or wakes less often cannot move a single frame. The recorded timelines come from the
// same sessions run with the waits as plain polling loops (tests/oracle), which record them:
//   QM_RECORD_TIMELINES=1 build/tests/qm_oracle_tests
#include <gtest/gtest.h>

#include "support/timelines.h"

namespace {

TEST(Timeline, EverySessionShowsItsRecordedFramesAtTheirTimesAndWritesItsBytes) {
  for (const TimelineSession& session : TimelineSessions()) {
    SCOPED_TRACE(session.name);
    const std::string want = RecordedTimeline(session);
    ASSERT_FALSE(want.empty()) << RecordedTimelinePath(session);
    EXPECT_EQ(FirstDifference(Timeline(session), want), "");
  }
}

} // namespace
