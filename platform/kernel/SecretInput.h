#pragma once
// Reading a short secret, a password, from wherever the user hands it over:
// a file, a pipe, a FIFO, a device, or standard input, which may be a
// terminal the user types at.
//
// What is read goes straight into the caller's buffer, with no stream
// buffer between that nothing would clear. Failures set the last error
// (GetLastError) to the Win32 code of the cause.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/kernel/FileIo.h"

// Reads what `path` names up to its end, whatever it is: a regular file, a
// pipe (/dev/fd/N), a FIFO, a terminal or a device. A FIFO is waited on
// until a writer has come and gone: the user who names one as the secret's
// file means to write the secret into it, maybe only after the reader has
// started (the one place where the program waits on a FIFO it did not
// make). The reads wait for what a writer still sends. At most `capacity`
// bytes go into `buffer` (ask for one more than wanted to learn whether
// there were more); `length` receives how many. A folder is refused
// (kReadError, ERROR_DIRECTORY). A stop signal, where the process watches
// them (StopSignals.h), ends a wait (kReadError, ERROR_CANCELLED).
ZkFileResult ZkReadToEnd(const std::string& path, uint8_t* buffer, size_t capacity, size_t& length);

// The same for standard input (a stop signal ends a wait for a pipe's
// writer as above); but a terminal is read as a password prompt
// reads it: `prompt` ("Password: ") is shown on it, what is typed is not
// shown (the line end still is), and the first line end ends the read, what
// was typed past it dropped; so does the end of input (Ctrl+D on an empty
// line). The terminal is put back as it was after the read, also when a
// stop signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT and the others of
// StopSignals.h, a fault's signal that another process sent among them)
// ends the process during it, and when a fault of the process itself does.
// A stop of job control (Ctrl+Z's SIGTSTP; SIGTTIN, SIGTTOU) puts it back
// too before the process stops; continued, the process silences the
// terminal again, says so on it, asks again, and reads afresh: what was
// typed before the stop is dropped.
ZkFileResult ZkReadSecretFromStandardInput(const char* prompt, uint8_t* buffer, size_t capacity, size_t& length);
