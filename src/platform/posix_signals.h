#pragma once

// The stop signals SIGINT, SIGTERM and SIGHUP. Their handler only notes the signal; the host
// hands it to the platform at its next wait, which ends the program.
namespace PosixSignals {
// Installs the handler for the three signals (no SA_RESTART, so a blocking read returns).
void CatchStopSignals();
// The last stop signal that arrived, or 0.
int StopSignal();
} // namespace PosixSignals
