// A second writer at every system call of a whole run that loads, edits and saves, made
// deterministic by the file layer's double acting as that writer just before the Nth call.
// The whole run's checks hold for every N; with the exchange switched off they see the lost
// update that a look followed by a rename allows.
#include <gtest/gtest.h>

#include "savegen/save_builder.h"
#include "whole_run.h"

namespace {

FuzzCase Edited(int writerAt) {
  FuzzCase c;
  c.save = BuildSave(DemoGame(1));
  for (int f = 1; f < 10; ++f) c.files[f].kind = FileKind::Missing;
  c.Key(' ').Key('0').Key('A').Cell(23, 17).Key(27).Key('S').Key('N').Key('X').Key('N');
  if (writerAt > 0) c.WriterAt(WriterKind::CopyOver, writerAt);
  return c;
}

bool Lost(const RunReport& r) {
  for (const std::string& f : r.findings)
    if (f.find("were lost") != std::string::npos) return true;
  return false;
}

TEST(WriterAtEveryCall, NoVersionIsLostAndTheChecksSeeTheLostUpdateWithoutTheExchange) {
  const RunReport quiet = RunWholeProgram(Edited(0));
  ASSERT_TRUE(quiet.findings.empty()) << Describe(quiet);
  ASSERT_GT(quiet.changedSaves, 0) << "the run saves";
  int lostWithout = 0;
  for (int call = 1; call <= quiet.fileCalls; ++call) {
    SCOPED_TRACE("the other writer before call " + std::to_string(call));
    const RunReport with = RunWholeProgram(Edited(call));
    EXPECT_TRUE(with.findings.empty()) << Describe(with);
    lostWithout += Lost(RunWholeProgram(Edited(call), {false}));
  }
  EXPECT_GT(lostWithout, 0);
}

} // namespace
