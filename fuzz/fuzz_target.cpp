// The whole-program fuzzer: one input is a game directory and a run of the editor.
#include <cstdio>
#include <cstdlib>

#include "whole_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const RunReport report = RunWholeProgram(DecodeCase(data, size));
  if (!report.findings.empty()) {
    std::fprintf(stderr, "== whole run finding ==\n%s", Describe(report).c_str());
    std::abort();
  }
  return 0;
}
