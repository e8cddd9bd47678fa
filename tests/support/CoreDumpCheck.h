#pragma once
// Whether a program the test starts refuses core dumps: started so that it
// would be dumped, and its core-file limit seen from outside.

#include <sys/resource.h>
#include <sys/types.h>

#include <string>

// While it lives, the programs the test starts would be dumped: they get
// this process's hard core-file limit as their soft one, and the
// sanitizer's own refusal (ASAN_OPTIONS disable_coredump, on by default) is
// turned off for them. Without it a program's limit is 0 whatever it does
// (as it is where the hard limit is 0).
class ZcDumpsAllowedForChildren {
 public:
  ZcDumpsAllowedForChildren();
  ~ZcDumpsAllowedForChildren();
  ZcDumpsAllowedForChildren(const ZcDumpsAllowedForChildren&) = delete;
  ZcDumpsAllowedForChildren& operator=(const ZcDumpsAllowedForChildren&) = delete;

 private:
  rlimit m_Limit = {};
  bool m_HadOptions = false;
  std::string m_Options;
};

// The soft core-file limit of process `pid` (/proc/PID/limits), "unlimited"
// or a number of bytes; empty when it cannot be read.
std::string ZcCoreLimitOf(pid_t pid);
