#pragma once
// A fresh start of the window layer, for tests, which share one process.

// Forgets every window, message, timer, menu, focus and key state, without
// sending any message, and registers the built-in classes again; window
// handles stay unique across resets.
void ZuResetSession();
// Forgets only that the session has ended (ZuInputEndSession), and a quit
// still pending: tests that run the program on a real display several times
// in one process start each run as a fresh one.
void ZuForgetSessionEnd();
