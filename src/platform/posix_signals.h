#pragma once

// The stop signals SIGINT, SIGTERM and SIGHUP. Their handler only notes the signal; the host
// hands it to the platform at its next wait, which ends the program.
namespace PosixSignals {
// Installs the handler for the three signals (no SA_RESTART, so a blocking read returns).
void CatchStopSignals();
// The last stop signal that arrived, or 0.
int StopSignal();
// A descriptor that turns readable when a stop signal arrives (the handler writes a byte to
// it), for a thread that wakes a wait no signal can interrupt; -1 before CatchStopSignals.
int ArrivalFd();
} // namespace PosixSignals
