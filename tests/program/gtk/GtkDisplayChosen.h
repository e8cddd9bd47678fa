#pragma once
// Whether a display test can run: the display is chosen the way the program
// chooses it, so a DISPLAY that is set but cannot be opened counts as none.

#include <cstdlib>
#include <string>

#include "program/DisplayChoice.h"

// `programName` stands as the command's first word (GTK names the program's
// windows after it); it must outlive the test program.
inline bool GtkDisplayChosen(char* programName) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return false;
  static char* argv[] = {nullptr, nullptr};
  argv[0] = programName;
  int argc = 1;
  return std::string(ChooseDisplay(argc, argv).Name()) == "gtk";
}
