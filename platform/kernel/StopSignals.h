#pragma once
// A command-line run that stops in order when asked to by a signal: SIGINT
// (Ctrl+C), SIGTERM (kill, a logout) or SIGHUP (its terminal closed).
//
// Once the watch begins, the first of them no longer ends the process: it
// asks the run to stop, which the run sees in ZkStopSignalled at its next
// step and answers by cleaning up after itself. The second ends the process
// at once, with the signal's own action, for a user who will not wait. A
// signal the process ignores (nohup's SIGHUP) stays ignored.
//
// No handler runs: the signals are blocked in every thread and one thread of
// the watch's own takes them, so no system call of the run is interrupted.

// Begins the watch; once a process, before the run starts its threads (they
// take the blocked signals over from the calling thread). A signal already
// waiting for the process (sent while it had them blocked) counts as the
// first. Without a thread to spare the signals keep their own action.
void ZkWatchStopSignals();

// Whether a signal asked the run to stop.
bool ZkStopSignalled();
