#pragma once

#include <bitset>
#include <string>
#include <vector>

#include "fuzz_case.h"
#include "game/editable_offsets.h"

// What one whole run of the editor on a case showed.
struct RunReport {
  // Every check that failed, one line each; empty when the run is sound.
  std::vector<std::string> findings;
  std::bitset<EditingScreenCount> screens; // the editing screens the run opened
  int changedSaves = 0;                    // slot files that the run saved with other bytes
  bool faultFired = false;                 // the case's failing system call came
  int fileCalls = 0;                       // the file layer's system calls of the run
  int64_t virtualMs = 0;
  int command = -1; // a command case: its exit code
};

// Writes the case's game directory into a temporary directory (made once per process, under
// /dev/shm when it can), runs a whole fresh program there on the headless backend with the
// case's script and a cap on virtual time. The file layer's system calls fail as the case
// says, and every change outside the temporary directory is refused. Checked afterwards:
//  1. the run ended: no exception, no run-time error (unless a call failed), no cap on
//     virtual time reached;
//  2. every file that was not saved is as the case wrote it, with the same kind; a backup
//     beside a saved file holds it as it was;
//  3. a saved file has its length and differs only at offsets that an editing screen the run
//     opened may change, and it is one the program could list and load;
//  4. nothing else appeared in the temporary directory (but our temporary file where a call
//     failed), and nothing was written outside it.
// A case with a command runs that command line on the same directory instead (with the
// command's second game, OTHER.SAV, beside it), with the same checks; --set may change what
// both editing screens may, --show and --diff nothing. Its exit code, its complaints and its
// JSON must be as the command promises, and a refused --set writes nothing.
// A second writer's change at a system call comes just before that call of the run.
// `exchange` false: the file layer runs as on a file system that cannot exchange two names (a
// test of the checks: they must then see the lost update such a writer can cause).
struct RunOptions {
  bool exchange = true;
};
RunReport RunWholeProgram(const FuzzCase& c, const RunOptions& options = {});

std::string Describe(const RunReport& report);
