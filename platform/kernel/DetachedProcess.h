#pragma once
// Starting a program that runs on its own: with an argument vector (never a
// shell command line), in its own session, its standard streams on
// /dev/null, not waited for. One replaceable object, so that a test can
// refuse a start or see what would be started without starting it.
//
// ZkRunProcess (ProcessRun.h) is the other kind: it waits for the program.

#include <string>
#include <vector>

class ZkProcessCalls {
 public:
  virtual ~ZkProcessCalls() = default;

  // Starts argv[0] with the arguments argv[1...]: a path when it holds a '/',
  // otherwise a name looked up in PATH. It runs in the folder `folder` (the
  // caller's current folder when empty), in a new session, with standard
  // input, output and error on /dev/null. Returns once it has started; the
  // program is reaped when it ends, so no zombie stays behind. False with the
  // last error set when it could not be started (a missing program or
  // folder, no permission). It gets the core-file limit this process had
  // before it refused core dumps (CoreDumps.h), and the default action of
  // the signals this process ignores for itself (SIGPIPE, SIGXFSZ:
  // StopSignals.h).
  virtual bool StartDetached(const std::vector<std::string>& argv, const std::string& folder);
};

// The installed calls (the real ones until a test installs a double).
ZkProcessCalls& ZkGetProcessCalls();
// Installs `calls` (null restores the real ones); returns the previous ones.
ZkProcessCalls* ZkInstallProcessCalls(ZkProcessCalls* calls);
