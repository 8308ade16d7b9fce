// Every input with which the fuzzer ever found a fault, and every seed of its corpus, replayed
// as a whole run of the editor: all the checks of a run hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "whole_run.h"

namespace fs = std::filesystem;

namespace {

// Returns how many of the runs met their failing system call.
int ReplayAll(const std::string& dir) {
  int faults = 0;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  EXPECT_FALSE(files.empty()) << dir;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    const RunReport report = RunWholeProgram(DecodeCase(bytes.data(), bytes.size()));
    EXPECT_TRUE(report.findings.empty()) << file.filename() << ":\n" << Describe(report);
    faults += report.faultFired;
  }
  return faults;
}

} // namespace

TEST(FuzzRegressions, EveryFindingStaysFixed) { ReplayAll(QM_FUZZ_REGRESSIONS); }

// The seeds of a failing disk reach their failing calls.
TEST(FuzzRegressions, EverySeedRunsClean) { EXPECT_GE(ReplayAll(QM_FUZZ_CORPUS), 5); }
