/*
 * Changes two things a child inherits from this process, the soft core-file limit and
 * ASAN_OPTIONS, and puts both back as the object goes. What a started program made of its limit is
 * read from /proc.
 */
#include "tests/support/CoreDumpCheck.h"

#include <cstdlib>
#include <fstream>

ZcDumpsAllowedForChildren::ZcDumpsAllowedForChildren() {
  getrlimit(RLIMIT_CORE, &m_Limit);
  rlimit allowed = m_Limit;
  allowed.rlim_cur = allowed.rlim_max;
  setrlimit(RLIMIT_CORE, &allowed);
  const char* options = std::getenv("ASAN_OPTIONS");
  m_HadOptions = options != nullptr;
  if (m_HadOptions) m_Options = options;
  // Put last, since the sanitizer lets a later entry win: "a=1" becomes "a=1:disable_coredump=0".
  setenv("ASAN_OPTIONS", (m_Options.empty() ? "" : m_Options + ":").append("disable_coredump=0").c_str(), 1);
}

ZcDumpsAllowedForChildren::~ZcDumpsAllowedForChildren() {
  setrlimit(RLIMIT_CORE, &m_Limit);
  if (m_HadOptions) {
    setenv("ASAN_OPTIONS", m_Options.c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
}

std::string ZcCoreLimitOf(pid_t pid) {
  std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
  const std::string name = "Max core file size";
  for (std::string line; std::getline(limits, line);) {
    if (line.rfind(name, 0) != 0) continue;
    const size_t start = line.find_first_not_of(' ', name.size());
    // The first column is the soft limit: "0    unlimited    bytes" gives "0".
    return start == std::string::npos ? std::string() : line.substr(start, line.find(' ', start) - start);
  }
  return std::string();
}
