#pragma once
// What the movie and picture tests share: the gate's flags cleared for one
// test and put back after it, with the program's own "not installed"
// services or with the scriptable double installed.

#include "codecs/more/QuickTimeGate.h"
#include "platform/testing/MovieServicesDouble.h"

// The gate untried for the test's length; its flags as they were afterwards.
class QuickTimeGateGuard {
 public:
  QuickTimeGateGuard() : m_Saved(GetQuickTimeGateFlags()) { SetQuickTimeGateFlags(QuickTimeGateFlags()); }
  ~QuickTimeGateGuard() { SetQuickTimeGateFlags(m_Saved); }
  QuickTimeGateGuard(const QuickTimeGateGuard&) = delete;
  QuickTimeGateGuard& operator=(const QuickTimeGateGuard&) = delete;

 private:
  QuickTimeGateFlags m_Saved;
};

// The double installed and the gate untried; both put back at the end. The
// guard is made first, so it is put back after the double has gone.
class MovieServicesScope {
 public:
  ZqMovieServicesDouble& Services() { return m_Services; }
  // Opens the gate through the double and forgets the calls that made it.
  void OpenGate() {
    QuickTimeAvailable();
    m_Services.ForgetCalls();
  }

 private:
  QuickTimeGateGuard m_Gate;
  ZqMovieServicesDouble m_Services;
};
